// Size arithmetic of the resize steps: the one size-fitting rule used for every image and
// thumbnail (FitSize), the covering size of the Crop mode (CoverSize) and the thumbnail size by
// resize mode. The float and extended-precision steps are part of the rule: they decide the
// exact pixel sizes that galleries have always had. Pure functions; any thread.
#pragma once

namespace tamo {

// Thumbnail resize modes, as stored in the effect settings.
enum class ResizeMode : int {
  kFixedWidth = 0,
  kFixedHeight = 1,
  kBestFit = 2,
  kBestFitAndFill = 3,
  kCrop = 4,
};

// The mode's name as the thumbnail settings show it ("Fixed Width", ..., "Crop"); "" when the
// value is out of range.
const char* ResizeModeName(int mode);

struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// Fits a source into the bounds (positive, or -1 for unbounded). Without `enlarge`, a source
// smaller than both bounds keeps its size, rounded down to even. With `even`, both sides are
// made even. Degenerate sides become 2 (even) or 1.
Size FitSize(int src_width, int src_height, int width_bound, int height_bound, bool enlarge,
             bool even);

// The smallest size with the source's aspect that covers the box, both sides rounded down to
// even (so a side may fall one pixel short of an odd box side).
// Requires: all four positive.
Size CoverSize(int src_width, int src_height, int box_width, int box_height);

// How a thumbnail is made from a source of a given size.
struct ThumbnailGeometry {
  bool blank = false;  // source narrower than 4 or lower than 2: a zero box, no resampling
  Size resample;       // the target of the resampler
  Size image;          // the image after the mode's step (the box for Fill and Crop)
  int crop_x = 0;      // Crop: the window's start in the cover, before CropToBox clamps it
  int crop_y = 0;      // (y counts rows from the bottom)
  int movement = 0;    // Crop: 1 the window moves sideways, 2 up and down, 0 not at all
};

// The thumbnail geometry of `mode` for a source and a box; the crop offsets are the ones stored
// with the picture. Enlarging is always on and sizes are even.
// Requires: box sides positive.
ThumbnailGeometry ThumbnailSize(ResizeMode mode, int src_width, int src_height, int box_width,
                                int box_height, int crop_offset_x = 0, int crop_offset_y = 0);

}  // namespace tamo
