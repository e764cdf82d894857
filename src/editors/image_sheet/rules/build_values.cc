/*
 * Copies the sheet's settings into the values a build reads for image pages, turning the integer
 * flags into booleans on the way.
 */
#include "editors/image_sheet/rules/build_values.h"

#include "document/fixed_text.h"

namespace tamo {

ImagePageValues ImagePageValuesFromSheet(const ImageSettings& settings) {
  ImagePageValues v;
  const Size bounds = FullSizeBounds(settings);
  v.width_bound = bounds.width;
  v.height_bound = bounds.height;
  v.quality = settings.quality;
  v.use_background_color = settings.use_background_color != 0;
  v.background_color = settings.background_color;
  v.use_background_image = settings.use_background_image != 0;
  if (v.use_background_image) v.background_image = TextOf(settings.background_image);
  v.border = settings.draw_border != 0;
  // The settings keep their width while the border is off; a stored 5 then reaches the build as 0.
  v.border_width = v.border ? settings.border_width : 0;
  v.border_color = settings.border_color;
  v.navigation = &settings.navigation;
  return v;
}

}  // namespace tamo
