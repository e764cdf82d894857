// The separable Gaussian blur of the thumbnail shadow: rows with one kernel, then columns with
// another, reflecting at the ends, in 32-bit floats per colour channel; alpha is not filtered.
// All scratch lines belong to the call: any number of threads may blur at once.
#pragma once

#include "imaging/image_buffer.h"

namespace tamo {

// The shadow radius for a blur level: floor(sigma * sqrt(ln 50)), at least 1, at most `limit`.
int ShadowRadius(float sigma, int limit);

// Blurs `image` in place with sigma and the kernel radii rx (along rows) and ry (along
// columns). Nothing happens when sigma < 0.1.
void GaussianBlur(ImageBuffer& image, float sigma, int rx, int ry);

}  // namespace tamo
