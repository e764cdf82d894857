// Pixel placement steps of the resize pipelines: quarter-turn rotation, dropping an odd last
// column, cutting the Crop window and spreading a fitted picture over its box (Best Fit & Fill).
// Buffers are bottom-up, 4 bytes per pixel (see image_buffer.h). Each call works only on its
// arguments, so any thread may call with buffers it owns.
#pragma once

#include <cstdint>

#include "imaging/image_buffer.h"

namespace tamo {

// Turns the picture 90 degrees clockwise `turns` times (taken modulo 4); each turn swaps width
// and height. The buffer is replaced by a new one. Returns false, leaving the picture as it was,
// when memory runs out.
bool RotateQuarterTurns(ImageBuffer& image, int turns);

// Removes the rightmost column. Callers apply it when the width is odd and greater than 4.
// Returns false, leaving the picture as it was, when memory runs out.
// Requires: image.width() >= 2.
bool DropOddColumn(ImageBuffer& image);

// Cuts the box-sized window whose bottom-left pixel is at column x, row y (rows counted from the
// bottom) out of the picture. x and y are clamped so that the window lies inside the picture;
// when the picture is smaller than the box on an axis (a cover rounded down to even under an odd
// box side) the last column or row is repeated. Returns false, leaving the picture as it was,
// when memory runs out.
// Requires: box sides positive.
bool CropToBox(ImageBuffer& image, int box_width, int box_height, int x, int y);

// Spreads a fitted picture held at the start of a box-sized buffer (stride 4 * fitted width)
// over the whole box in place: centred, the odd band row at the top and the odd band column at
// the right, the bands filled with `fill` (a pixel word).
// Requires: 1 <= fitted sides <= the buffer's sides.
void FillBox(ImageBuffer& box, int fitted_width, int fitted_height, uint32_t fill);

}  // namespace tamo
