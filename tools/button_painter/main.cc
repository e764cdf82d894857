// Paints the installation's navigation button sets as GIF files:
//   button_painter OUTPUT_FOLDER SET...
// writes OUTPUT_FOLDER/SET/{first,prev,up,next,last,play,pause,home}.gif for each named set.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "designs.h"
#include "gif_output.h"

namespace {

// The index is the slot number passed to paint, so this order must match the glyph order in
// designs.cc, or buttons are saved under wrong names.
constexpr const char* kSlots[] = {"first", "prev", "up", "next", "last", "play", "pause", "home"};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: button_painter OUTPUT_FOLDER SET...\n");
    return 2;
  }
  std::filesystem::path out = argv[1];
  // Sets are handled one by one, so an unknown name or a failed write ends the run with status 1
  // but leaves the files already written.
  for (int i = 2; i < argc; ++i) {
    std::string_view name = argv[i];
    const painter::ButtonSetDesign* design = nullptr;
    for (const auto& d : painter::Designs()) {
      if (d.name == name) design = &d;
    }
    if (!design) {
      std::fprintf(stderr, "button_painter: no design named %s\n", argv[i]);
      return 1;
    }
    std::error_code ec;
    // A folder that already exists is no error here, so a rerun paints over the old files.
    std::filesystem::create_directories(out / name, ec);
    if (ec) {
      std::fprintf(stderr, "button_painter: %s\n", ec.message().c_str());
      return 1;
    }
    for (int slot = 0; slot < 8; ++slot) {
      // Fill blends over what is already there, so each button needs its own empty canvas.
      painter::Canvas canvas(design->width, design->height);
      design->paint(canvas, slot);
      std::string error;
      std::string path = (out / name / (std::string(kSlots[slot]) + ".gif")).string();
      if (!painter::WriteGifButton(canvas, design->matte, path, error)) {
        std::fprintf(stderr, "button_painter: %s\n", error.c_str());
        return 1;
      }
    }
  }
  return 0;
}
