// Where the main window puts its sheets (the gallery editor and the two settings sheets): 5
// pixels in, below the sheet buttons, above the bottom panel of 130 vertical dialog units.
// Pure arithmetic, no Qt; any thread.
#pragma once

#include "ui/rules/gallery_geometry.h"

namespace tamo {

// For a main-window client area of client_w x client_h, with `bottom_panel` the 130 vertical
// dialog units in pixels. Width and height are at least 1.
GridRect SheetPlacement(int client_w, int client_h, int bottom_panel);

// The image sheet turns a relayed mode 1 or 2 into its page's control number 1023 or 1024
// (0 for any other mode).
int SheetModeControl(int mode);

}  // namespace tamo
