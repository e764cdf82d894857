/*
 * Turns an open document into the bytes of a workspace or settings file and puts them on disk. The
 * settings records go out first in a fixed order. A settings file then ends with the extension
 * block, while a workspace goes on with output folder, FTP record, title and pictures and ends
 * with the same block. All bytes are built before the file is touched, so a refused text leaves an
 * earlier file as it was.
 */
#include <cstring>

#include "document/installation_layout.h"
#include "document/record_bytes.h"
#include "document/storage/byte_stream.h"
#include "document/storage/document_file.h"
#include "platform/file_io.h"

namespace tamo {
namespace {

// Stored strings end at their NUL, so a text holding one could not come back whole.
Status CheckText(std::string_view text, std::string_view what, int picture) {
  if (text.find('\0') == std::string_view::npos) return Status::Ok();
  // The index counts from 0 and the message from 1, so list entry 0 is reported as picture 1.
  return Error{std::string(what) + " of picture " + std::to_string(picture + 1) +
               " holds a NUL byte"};
}

}  // namespace

Result<std::vector<uint8_t>> DocumentBytes(GalleryDocument& doc, DocumentKind kind) {
  Workspace& ws = doc.workspace();
  const bool workspace = kind == DocumentKind::kWorkspace;
  ByteWriter out;
  out.U32(6);
  out.Raw(kDocumentMagic, sizeof kDocumentMagic);
  out.U8(kDocumentFormatVersion);
  out.U8(workspace ? 0 : 1);

  out.U32(kGalleryLayoutSize);
  out.Raw(RecordBytes(ws.CopyOutLayout()));
  out.U32(0);
  out.Raw(doc.overlays().Write());
  out.U32(kEffectSettingsSize);
  out.Raw(EffectSettingsToBytes(doc.effects().GetEffectSettings()));
  out.U32(kImageSettingsSize);
  out.Raw(RecordBytes(CopyOutImageSettings(doc.image_settings(), doc.installation_folder())));
  out.U32(kAdvancedSettingsSize);
  out.Raw(RecordBytes(ws.CopyOutAdvanced()));
  out.U32(kPreferencesSize);
  out.Raw(RecordBytes(ws.preferences()));
  // After the last record: readers of format 5 never get this far.
  if (!workspace) {
    out.Raw(ExtensionBlockBytes(doc.extension_settings()));
    return std::move(out.bytes());
  }

  PictureList& pictures = ws.pictures();
  // Held until the function returns: the count goes out ahead of the entries, so the list must not
  // change between the two.
  auto lock = pictures.LockList();
  const int count = pictures.count();
  out.U32(0);
  out.U32(static_cast<uint32_t>(count));
  // The workspace guarantees the output folder fits its field.
  out.Field(ws.output_folder(), kPathCapacity);
  out.Raw(FtpSettingsBytes(FtpSettingsForStorage(doc.ftp())));
  if (ws.title().find('\0') != std::string::npos) {
    return Error{"the gallery title holds a NUL byte"};
  }
  out.String(ws.title());
  const int texts = ws.custom_text_count();
  // Written once for the whole file. No picture carries a count of its own, so each must supply
  // exactly this many custom texts or every later field would shift.
  out.I32(texts);
  for (int i = 0; i < count; ++i) {
    const PictureEntry& e = pictures.At(i);
    for (auto [text, what] : {std::pair{std::string_view(e.source_path), "the path"},
                              {e.short_caption, "the short caption"},
                              {e.long_caption, "the long caption"},
                              {e.custom_link, "the link"}}) {
      if (Status s = CheckText(text, what, i); !s.ok()) return s.error();
    }
    out.String(e.source_path);
    out.String(e.short_caption);
    out.String(e.long_caption);
    out.I32(e.crop_x);
    out.I32(e.crop_y);
    out.String(e.custom_link);
    // What the user asked for: the preview may not have caught up yet.
    out.U8(e.rotation_requested);
    for (int t = 0; t < texts; ++t) {
      if (Status s = CheckText(e.custom_texts[t], "a custom text", i); !s.ok()) return s.error();
      out.String(e.custom_texts[t]);
    }
  }
  out.Raw(ExtensionBlockBytes(doc.extension_settings()));
  return std::move(out.bytes());
}

Status SaveDocument(GalleryDocument& doc, const std::string& path, DocumentKind kind) {
  auto bytes = DocumentBytes(doc, kind);
  if (!bytes.ok()) return bytes.error();
  // The path and the modified marks below change only after this succeeds; a failed write leaves
  // the document still counting as unsaved.
  if (Status s = WriteFileAtomic(path, *bytes); !s.ok()) return s;
  Workspace& ws = doc.workspace();
  // A settings file is only an export of the records, so saving one must not redirect the
  // workspace to its path.
  if (kind == DocumentKind::kWorkspace) ws.SetWorkspacePath(path);
  doc.overlays().MarkSaved();
  ws.flags().workspace_modified = false;
  return Status::Ok();
}

}  // namespace tamo
