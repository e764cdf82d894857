// The integer HSL to RGB step shared by the monochrome tint of thumbnails and the colour
// correction of navigation buttons. Pure; any thread.
#pragma once

namespace tamo {

// One channel (0-255) of the HSL to RGB conversion: m1 and m2 the two lightness bounds, x the
// hue in degrees shifted for that channel (-120 .. 480 accepted).
int HslToRgbChannel(int m1, int m2, int x);

}  // namespace tamo
