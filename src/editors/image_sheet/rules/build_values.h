// What the image settings sheet gives a build: the image-page values of the build context,
// taken from the sheet's ImageSettings with the sheet's rules for what is in use. Pure
// functions; any thread.
#pragma once

#include "generator/driver/prepare_context.h"
#include "imaging/resize/image_settings.h"

namespace tamo {

// The full-size bounds (0 = unbounded), quality, background colour or image only when in use,
// border colour and width only with the border on (else width 0), and the image-page
// navigation. The record must outlive the values (they point at its navigation).
ImagePageValues ImagePageValuesFromSheet(const ImageSettings& settings);

}  // namespace tamo
