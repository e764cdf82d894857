// Layout arithmetic of the small controls, for a display of the given scale (logical DPI / 96):
// image-button sizes, the output folder bar and the progress strip drawn inside it. Plain
// functions with no Qt and no shared state.
#pragma once

namespace tamo {

struct Size2 {
  int width = 0;
  int height = 0;
};

// The size of an image button made from an image of `image`: scaled by (sx, sy) unless both lie
// within 0.9999..1.001 or `no_scaling` is set.
Size2 ScaledButtonSize(Size2 image, double sx, double sy, bool no_scaling);

// The output folder bar of width `bar_width` at `scale`: the edit's width and height and the
// browse button's left edge, all in pixels.
struct FolderBarLayout {
  int edit_x = 0;
  int edit_y = 0;
  int edit_width = 0;
  int edit_height = 0;
  int button_x = 0;
  int button_y = 0;
};
FolderBarLayout LayOutFolderBar(int bar_width, double scale);

// The columns [begin, end) of a `width`-pixel box that change when the progress goes from
// `old_percent` to `new_percent` (each clamped to 0..100); begin <= end.
struct ColumnSpan {
  int begin = 0;
  int end = 0;
};
ColumnSpan ProgressColumns(int old_percent, int new_percent, int width);

}  // namespace tamo
