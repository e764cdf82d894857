/*
 * Works out one colour channel as a hue-dependent ramp between two bounds.
 */
#include "imaging/hsl.h"

#include <algorithm>

namespace tamo {

int HslToRgbChannel(int m1, int m2, int x) {
  if (x < 0) x += 360;
  if (x > 360) x -= 360;
  int v;
  if (x < 60) {
    // Adding half the divisor rounds: bounds 0 and 255 at x 30 give 7680 / 60 = 128.
    v = m1 + ((m2 - m1) * x + 30) / 60;
  } else if (x < 180) {
    v = m2;
  } else if (x < 240) {
    v = m1 + ((m2 - m1) * (240 - x) + 30) / 60;
  } else {
    v = m1;
  }
  return std::clamp(v, 0, 255);
}

}  // namespace tamo
