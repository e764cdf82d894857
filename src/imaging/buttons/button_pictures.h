// The pictures of a button set as pixels, for the navigation buttons dialog's previews and the
// second colour suggestion: each slot's file decoded by the picture loader, transparent parts
// kept at alpha 0. Any thread may call it; the buffers belong to the caller.
#pragma once

#include <array>

#include "imaging/buttons/button_sets.h"
#include "imaging/image_buffer.h"

namespace tamo {

using ButtonPictures = std::array<ImageBuffer, kButtonSlots>;

// Decodes every slot that has an image; a slot without one, or whose file fails to decode,
// stays empty.
ButtonPictures LoadButtonPictures(const ButtonImages& images);

// Copies of `pictures` with `c` applied to every pixel that is not transparent.
ButtonPictures CorrectButtonPictures(const ButtonPictures& pictures, const ColorCorrection& c);

}  // namespace tamo
