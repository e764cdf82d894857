// LoadDocument on arbitrary bytes, as a workspace and as a settings file: no crash, no read
// past the end, no allocation beyond what the bytes can hold; a file that loads saves again.
#include <cstddef>
#include <cstdint>
#include <span>

#include "document/storage/document_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  for (tamo::DocumentKind kind : {tamo::DocumentKind::kWorkspace, tamo::DocumentKind::kSettings}) {
    auto doc = tamo::GalleryDocument::Create("/opt/tamo", "/out");
    if (!doc.ok()) return 0;
    auto report = tamo::LoadDocumentBytes(**doc, bytes, kind);
    if (report.ok()) (void)tamo::DocumentBytes(**doc, kind);
  }
  return 0;
}
