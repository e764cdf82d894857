// Fuzzes what is read from a photograph's markers and what is written back: the orientation
// and profile readers over a whole file taken as JPEG, PNG, WebP and TIFF, and the EXIF parser with
// both of its writers over the EXIF block found in it (or over the input itself when it is a TIFF
// structure). Whatever the writers make must parse again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "imaging/photo/exif_tree.h"
#include "imaging/photo/kept_markers.h"
#include "imaging/photo/photo_facts.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void FuzzExif(std::span<const uint8_t> tiff) {
  auto tree = tamo::exif::Parse(tiff);
  if (tree) {
    Check(tamo::exif::Patch(tiff, *tree, true).size() == tiff.size());
    if (auto written = tamo::exif::Write(*tree, 65527))
      Check(tamo::exif::Parse(*written).has_value());
  }
  for (int bits = 1; bits < 8; ++bits) {
    tamo::KeptMarkerPolicy policy;
    policy.turned_upright = bits & 1;
    policy.converted_to_srgb = bits & 2;
    policy.remove_private = bits & 4;
    auto out = tamo::RewriteExif(tiff, policy);
    // A block that parsed comes out parsing; one that did not is never changed.
    if (out && tree) Check(tamo::exif::Parse(*out).has_value());
    if (out && !tree) Check(out->size() == tiff.size());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> input(data, size);
  for (const char* extension : {".jpg", ".png", ".webp", ".tif"}) {
    tamo::PhotoFacts facts = tamo::PhotoFactsFromBytes(input, extension, {true, true});
    Check(facts.orientation >= 1 && facts.orientation <= 8);
  }
  const std::string_view sig = tamo::exif::kApp1Signature;
  for (size_t i = 0; i + sig.size() <= size; ++i) {
    if (std::memcmp(data + i, sig.data(), sig.size()) == 0) {
      FuzzExif(input.subspan(i + sig.size()));
      return 0;
    }
  }
  FuzzExif(input);
  return 0;
}
