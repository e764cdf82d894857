/*
 * Works out preview sizes, zoom and title in whole pixels and percent. A resize keeps one side of
 * the dragged rectangle, derives the other from the picture's aspect, then applies the limits.
 * Products are widened to 64 bits before dividing.
 */
#include "ui/rules/preview_fit.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace tamo {

BoxSize PreviewDisplaySize(int picture_w, int picture_h, int client_w, int client_h) {
  return FitWithoutGrowing(picture_w, picture_h, client_w, client_h);
}

int PreviewZoom(int displayed_w, int picture_w) {
  if (picture_w <= 0) return 0;
  // The division truncates: 333 of 1000 pixels reports 33.
  return static_cast<int>(int64_t{displayed_w} * 100 / picture_w);
}

std::string PreviewTitle(std::string_view name, int picture_w, int picture_h, int zoom) {
  std::string title = "Tamo Preview - ";
  title.append(name);
  char tail[64];
  // Only the numbers go through the fixed buffer, which they cannot fill; the name may have any
  // length.
  std::snprintf(tail, sizeof tail, " (%dx%d), zoom %d%%", picture_w, picture_h, zoom);
  title += tail;
  return title;
}

BoxSize ResizePreviewClient(ResizeEdge edge, int w, int h, int picture_w, int picture_h, int max_w,
                            int max_h) {
  // An empty picture has no aspect, and returning here keeps the divisions below from dividing by
  // zero.
  if (picture_w <= 0 || picture_h <= 0) return {std::max(w, 1), std::max(h, 1)};
  w = std::max(w, 1);
  h = std::max(h, 1);
  // Taller relative to the dragged rectangle: picture_h / picture_w > h / w.
  const bool taller = int64_t{picture_h} * w > int64_t{h} * picture_w;
  auto width_for = [&](int height) {
    return std::max(1, static_cast<int>(int64_t{height} * picture_w / picture_h));
  };
  auto height_for = [&](int width) {
    return std::max(1, static_cast<int>(int64_t{width} * picture_h / picture_w));
  };
  bool keep_height = false;
  switch (edge) {
    case ResizeEdge::kTop:
    case ResizeEdge::kBottom:
    case ResizeEdge::kTopRight:
      keep_height = true;
      break;
    case ResizeEdge::kTopLeft:
      // Keeping the height of a relatively taller picture fits it inside the drag: 400x300 dragged
      // to 300x100 gives 133x100, not 300x225.
      keep_height = taller;
      break;
    case ResizeEdge::kLeft:
    case ResizeEdge::kRight:
    case ResizeEdge::kBottomLeft:
      keep_height = false;
      break;
    case ResizeEdge::kBottomRight: {
      // The picture fitting inside the dragged rectangle.
      const BoxSize f = FitWithoutGrowing(picture_w, picture_h, w, h);
      w = f.width;
      h = f.height;
      break;
    }
  }
  if (edge != ResizeEdge::kBottomRight) {
    if (keep_height) {
      w = width_for(h);
    } else {
      h = height_for(w);
    }
  }
  // Never larger than the picture or the room on the screen; the other side follows.
  const int limit_w = std::min(picture_w, std::max(max_w, 1));
  const int limit_h = std::min(picture_h, std::max(max_h, 1));
  if (w > limit_w) {
    w = limit_w;
    h = height_for(w);
  }
  // Tested after the width, on the height just derived: a 400x300 picture widened to 500 is cut to
  // 400x300, then with max_h 150 to 200x150.
  if (h > limit_h) {
    h = limit_h;
    w = width_for(h);
  }
  return {w, h};
}

}  // namespace tamo
