/*
 * Insets a sheet into the client area: 800x600 with a 211-pixel panel gives 790x360 at (5, 29).
 */
#include "ui/rules/sheet_placement.h"

#include <algorithm>

namespace tamo {

GridRect SheetPlacement(int client_w, int client_h, int bottom_panel) {
  return {5, 29, std::max(client_w - 10, 1), std::max(client_h - 29 - bottom_panel, 1)};
}

int SheetModeControl(int mode) {
  if (mode == 1) return 1023;
  if (mode == 2) return 1024;
  return 0;
}

}  // namespace tamo
