/*
 * Works out image and thumbnail sizes in whole pixels. ThumbnailSize picks the rule for a resize
 * mode: FitSize keeps the picture inside the bounds, while CoverSize lets it spill over the box so
 * that a window can be cut from it. Both give one side its bound, derive the other from the aspect
 * ratio and round, with Degenerate last so that no side comes out as 0.
 */
#include "imaging/resize/geometry.h"

namespace tamo {

namespace {

// trunc(v + 0.5) for the non-negative values of the size rules.
int RoundHalfUp(long double v) { return static_cast<int>(v + 0.5L); }

// Very flat sources need this: 4000 x 2 at width 150 derives a height of 0.075, which rounds to 0
// and becomes 2.
int Degenerate(int side, bool even) { return side > 0 ? side : (even ? 2 : 1); }

}  // namespace

const char* ResizeModeName(int mode) {
  static constexpr const char* kNames[] = {"Fixed Width", "Fixed Height", "Best Fit",
                                           "Best Fit & Fill", "Crop"};
  return mode >= 0 && mode < 5 ? kNames[mode] : "";
}

Size FitSize(int src_width, int src_height, int width_bound, int height_bound, bool enlarge,
             bool even) {
  // A bound of -1 passes for its axis. The result is even whatever `even` says: 301 x 200 comes
  // back as 300 x 200.
  if (!enlarge && (src_width < width_bound || width_bound == -1) &&
      (src_height < height_bound || height_bound == -1)) {
    // Small pictures are not enlarged. A 1-pixel side would round down to nothing.
    return {Degenerate(src_width & ~1, true), Degenerate(src_height & ~1, true)};
  }
  if (width_bound <= 0 && height_bound <= 0) {
    // Nothing bounds the size: the source's own, under the same even and degenerate rules.
    int w = even ? src_width & ~1 : src_width;
    int h = even ? src_height & ~1 : src_height;
    return {Degenerate(w, even), Degenerate(h, even)};
  }
  // The aspect ratios are stored as 32-bit floats; the products are taken in extended
  // precision.
  const float r = static_cast<float>(static_cast<long double>(src_width) / src_height);
  const float bound_ratio =
      width_bound > 0 && height_bound > 0
          ? static_cast<float>(static_cast<long double>(width_bound) / height_bound)
          : 1.0f;
  int w, h;
  // The width drives when the source is wider in shape than the bounds: for 1600 x 900 in 480 x
  // 360, 1.78 exceeds 1.33, so w = 480 and h = 270.
  if (height_bound >= 0 && (r <= bound_ratio || width_bound <= 0)) {
    h = height_bound;
    w = RoundHalfUp(static_cast<long double>(height_bound) * r);
  } else {
    w = width_bound;
    // The float ratio can decide a pixel: 1000 x 750 at width 150 gives 150 / 1.33333337, just
    // under 112.5, so 112, where an exact 4/3 would give 113.
    h = RoundHalfUp(static_cast<long double>(width_bound) / r);
  }
  if (even) {
    w &= ~1;
    h &= ~1;
  }
  if (width_bound > 0 && w > width_bound) w = width_bound;
  if (height_bound > 0 && h > height_bound) h = height_bound;
  return {Degenerate(w, even), Degenerate(h, even)};
}

Size CoverSize(int src_width, int src_height, int box_width, int box_height) {
  const long double r = static_cast<long double>(src_width) / src_height;
  int w, h;
  // 1600 x 900 over 150 x 150 is wider in shape than the box, so h = 150 and w = 266.67, rounded
  // to 267 and then down to 266.
  if (r < static_cast<long double>(box_width) / box_height) {
    w = box_width;
    h = RoundHalfUp(box_width / r);
  } else {
    h = box_height;
    w = RoundHalfUp(static_cast<float>(box_height) * r);
  }
  return {Degenerate(w & ~1, true), Degenerate(h & ~1, true)};
}

ThumbnailGeometry ThumbnailSize(ResizeMode mode, int src_width, int src_height, int box_width,
                                int box_height, int crop_offset_x, int crop_offset_y) {
  ThumbnailGeometry g;
  const Size box{box_width, box_height};
  // Returning here also keeps a source height of 0 out of the divisions in FitSize and CoverSize.
  if (src_width < 4 || src_height < 2) {
    g.blank = true;
    g.resample = g.image = box;
    return g;
  }
  switch (mode) {
    case ResizeMode::kFixedWidth:
      g.resample = g.image = FitSize(src_width, src_height, box_width, -1, true, true);
      break;
    case ResizeMode::kFixedHeight:
      g.resample = g.image = FitSize(src_width, src_height, -1, box_height, true, true);
      break;
    case ResizeMode::kBestFit:
    default:  // a damaged stored mode behaves as Best Fit
      g.resample = g.image = FitSize(src_width, src_height, box_width, box_height, true, true);
      break;
    case ResizeMode::kBestFitAndFill:
      g.resample = FitSize(src_width, src_height, box_width, box_height, true, true);
      g.image = box;
      break;
    case ResizeMode::kCrop: {
      const Size cover = CoverSize(src_width, src_height, box_width, box_height);
      g.resample = cover;
      g.image = box;
      // The stored offsets count from the centred window: a cover 266 wide over a box of 150
      // starts at column 58 when the offset is 0.
      g.crop_x = crop_offset_x + (cover.width - box_width) / 2;
      g.crop_y = crop_offset_y + (cover.height - box_height) / 2;
      if (cover.width > box_width && cover.height == box_height) {
        g.movement = 1;
      } else if (cover.width == box_width && cover.height > box_height) {
        g.movement = 2;
      }
      break;
    }
  }
  return g;
}

}  // namespace tamo
