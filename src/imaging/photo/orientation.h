// EXIF orientation: how the stored pixels must be turned or mirrored to stand upright. Values
// 1-8 as EXIF numbers them; 5-8 swap width and height. Any thread.
#pragma once

#include "imaging/image_buffer.h"

namespace tamo {

inline bool OrientationSwapsAxes(int orientation) { return orientation >= 5 && orientation <= 8; }

// Turns `image` upright from `orientation`; values outside 2-8 leave it as it is. False when
// memory for the turned copy runs out (the image is then unchanged).
bool ApplyOrientation(ImageBuffer& image, int orientation);

}  // namespace tamo
