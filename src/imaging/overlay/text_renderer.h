// TextRenderer: draws one line of overlay text as a white-on-black coverage mask through
// FreeType, with the face that fontconfig matches for a stored font description ("Arial"
// finds a metric-compatible face). A renderer owns its FreeType library and face cache, so it
// belongs to one thread at a time; make one per thread (or per call). FreeType and fontconfig
// are loaded and started at a renderer's first use, so one that never draws costs nothing.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "imaging/overlay/overlay_object.h"

namespace tamo {

// A measured and drawn line: coverage 0 (black) .. 255 (white), rows from the top.
struct TextMask {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> coverage;  // width * height
};

class TextRenderer {
 public:
  TextRenderer();
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // False when FreeType could not be loaded or started; every drawing then yields nothing.
  bool ok() const;

  // Why ok() is false (the loader's or FreeType's message); empty while it is true.
  const std::string& error() const;

  // The file and family of the face used for `font` (for tests and diagnostics).
  std::string MatchedFamily(const FontDescription& font);

  // Measures `text` (UTF-8, one line: line breaks are not interpreted) in `font` and draws it
  // in white on a black canvas of (text width + 2 margin_x) x (text height + 2 margin_y) at
  // (margin_x, margin_y). Anti-aliased unless the font's quality asks for plain pixels. Empty
  // when the text is empty, no face is found or the canvas would be unreasonably large.
  TextMask Draw(const FontDescription& font, std::string_view text, int margin_x, int margin_y);

  struct Face;

 private:
  Face* FaceFor(const FontDescription& font);

  struct Library;
  std::unique_ptr<Library> lib_;
  std::map<std::tuple<std::string, int, bool>, std::unique_ptr<Face>> faces_;
};

}  // namespace tamo
