/*
 * Works out sizes and positions with integer arithmetic and keeps no state. FullSizeResult gives
 * the size a build produces, LayOutPreview places a result of that size in the area, and HitTest
 * reads the layout it returns.
 */
#include "editors/image_sheet/rules/preview_layout.h"

#include <algorithm>

namespace tamo {

Size FullSizeResult(int width, int height, const ImageSettings& settings, bool resize_small) {
  // 641 becomes 640, while 3 stays 3.
  if (width % 2 == 1 && width > 4) --width;
  const Size bounds = FullSizeBounds(settings);
  if ((bounds.width == 0 && bounds.height == 0) || width < 4 || height < 2) {
    return {width, height};
  }
  // A side without a bound is 0 in the settings but is passed to FitSize as -1.
  return FitSize(width, height, bounds.width > 0 ? bounds.width : -1,
                 bounds.height > 0 ? bounds.height : -1, resize_small, true);
}

PreviewLayout LayOutPreview(Size result, int area_width, int area_height,
                            const ImageSettings& settings, bool resize_small, bool image_pages) {
  PreviewLayout l;
  Size shown = result;
  if (result.width >= 4 && result.height >= 2) {
    // An area of 350 x 280 leaves 270 x 200; the floor of 2 keeps the box positive in a tiny area.
    int wb = std::max(area_width - 80, 2);
    int hb = std::max(area_height - 80, 2);
    const Size bounds = FullSizeBounds(settings);
    if (bounds.width > 0) wb = std::min(wb, bounds.width);
    if (bounds.height > 0) hb = std::min(hb, bounds.height);
    const bool enlarge = resize_small && settings.resize_type != kResizeNone;
    shown = FitSize(result.width, result.height, wb, hb, enlarge, true);
  }
  // The offset goes negative when the result is larger than the area: a 3 x 1000 result keeps its
  // size and, in an area 280 high, starts at y -360.
  l.image = {(area_width - shown.width) / 2, (area_height - shown.height) / 2, shown.width,
             shown.height};
  // Rounds down, so 266 of 480 pixels is 55. A zero width keeps the default 100 and avoids
  // dividing by zero.
  if (result.width > 0) l.zoom = shown.width * 100 / result.width;
  if (image_pages && settings.draw_border && settings.border_width > 0) {
    const int b = settings.border_width;
    l.border = {l.image.x - b, l.image.y - b, l.image.width + 2 * b, l.image.height + 2 * b};
  }
  return l;
}

PreviewHit HitTest(const PreviewLayout& layout, int x, int y) {
  // The border rectangle also contains the picture, so the picture must be tested first.
  if (layout.image.Contains(x, y)) return PreviewHit::kPicture;
  if (layout.border.Contains(x, y)) return PreviewHit::kBorder;
  return PreviewHit::kBackground;
}

std::string ZoomText(Size result, int zoom) {
  return "(" + std::to_string(result.width) + " x " + std::to_string(result.height) +
         ") Zoom: " + std::to_string(zoom) + "%";
}

std::string FileSizeText(int bytes) {
  if (bytes <= 0) return {};
  return "[File size: " + std::to_string(bytes) + " bytes]";
}

}  // namespace tamo
