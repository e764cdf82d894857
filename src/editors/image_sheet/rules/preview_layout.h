// The geometry of the image settings sheet's preview: the size a build gives the full-size
// image, where that image is drawn in the preview area and at what zoom, what lies under the
// mouse, and the two status texts. Pure functions; any thread.
#pragma once

#include <string>

#include "imaging/resize/image_settings.h"

namespace tamo {

// The full-size image a build makes from a picture of width x height (already turned): an odd
// width above 4 loses its last column, then the picture is fitted into the settings' bounds
// (enlarged only with `resize_small`), even. Without bounds, or for a picture narrower than 4
// or lower than 2, the picture keeps its size.
Size FullSizeResult(int width, int height, const ImageSettings& settings, bool resize_small);

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  bool Contains(int px, int py) const {
    return px >= x && py >= y && px < x + width && py < y + height;
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct PreviewLayout {
  Rect image;      // where the result is drawn, centred in the area
  Rect border;     // the image grown by the border width on each side; empty without a border
  int zoom = 100;  // percent of the result's width
};

// Lays out a result of `result` size in an area of area_width x area_height: fitted into the
// area less 80 pixels each way and into the settings' bounds, enlarged only with `resize_small`
// and a resize type other than None. A result narrower than 4 or lower than 2 keeps its size.
// `image_pages` is false when the thumbnails link elsewhere (no border is drawn then).
PreviewLayout LayOutPreview(Size result, int area_width, int area_height,
                            const ImageSettings& settings, bool resize_small, bool image_pages);

enum class PreviewHit { kBackground, kBorder, kPicture };
PreviewHit HitTest(const PreviewLayout& layout, int x, int y);

// "(%d x %d) Zoom: %d%%" of the result size and zoom.
std::string ZoomText(Size result, int zoom);
// "[File size: %d bytes]", or "" when no size is known (bytes <= 0).
std::string FileSizeText(int bytes);

}  // namespace tamo
