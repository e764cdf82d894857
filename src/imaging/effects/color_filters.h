// The colour stages of the thumbnail effects: monochrome tint and brightness/contrast, in
// integer arithmetic on blue-green-red-alpha pixels. Alpha is never touched. Pure functions on
// the caller's buffer: any thread.
#pragma once

#include "imaging/hsl.h"
#include "imaging/image_buffer.h"

namespace tamo {

// Turns every pixel grey (hue 0) or into a tint of `hue` degrees (0 .. 360) with the pixel's
// own lightness and saturation.
void ApplyMonochrome(ImageBuffer& image, int hue);

// Adds `brightness` to each colour channel; with a contrast other than 1.0 each channel v
// becomes trunc(contrast * (brightness + v - 128) + 128). Results are clamped to 0 .. 255.
void ApplyBrightnessContrast(ImageBuffer& image, int brightness, float contrast);

}  // namespace tamo
