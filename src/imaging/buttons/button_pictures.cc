#include "imaging/buttons/button_pictures.h"

#include "imaging/decode/image_loader.h"

namespace tamo {

ButtonPictures LoadButtonPictures(const ButtonImages& images) {
  ButtonPictures out;
  for (int slot = 0; slot < kButtonSlots; ++slot) {
    if (images[slot].path.empty()) continue;
    // Button pictures are small; a huge file named like a button is not one.
    LoadOptions options;
    options.max_bytes = size_t{64} << 20;
    Result<ImageBuffer> picture = LoadImage(images[slot].path, options);
    if (picture) out[slot] = std::move(*picture);
  }
  return out;
}

ButtonPictures CorrectButtonPictures(const ButtonPictures& pictures, const ColorCorrection& c) {
  ButtonPictures out;
  for (int slot = 0; slot < kButtonSlots; ++slot) {
    if (pictures[slot].empty()) continue;
    out[slot] = pictures[slot].Clone();
    CorrectPixels(out[slot], c);
  }
  return out;
}

}  // namespace tamo
