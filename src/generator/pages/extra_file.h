// ExtraFile: one file the build copies into the output after the pages (navigation buttons,
// background images, the spacer image, the autorun viewer). Plain value; any thread.
#pragma once

#include <string>

namespace tamo {

struct ExtraFile {
  std::string source;            // full path of the file to copy
  std::string target_name;       // base name without extension; empty: the source's base name
  std::string target_subfolder;  // below the output folder, "/" between levels; empty: itself
  bool recolour = false;         // recolour the copy (GIF buttons) with the three values
  int hue = -1;                  // -1 unchanged
  int saturation = 0;            // 0 unchanged
  int lightness = 1000;          // thousandths; 1000 unchanged
};

}  // namespace tamo
