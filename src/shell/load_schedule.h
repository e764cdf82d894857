// Which picture the picture loader works on next, from the pictures' pending flags, the gallery
// editor's visible range and current picture and the preload preference; and which previews are
// kept, so that memory for previews stays bounded however many pictures a workspace holds.
// Pure functions; any thread.
#pragma once

#include <cstdint>
#include <span>

namespace tamo {

// Above this many pictures, "Preload only visible images in large workspaces" limits loading
// to the visible range.
inline constexpr int kPreloadAllUpTo = 32;

struct LoadView {
  int first = 0, last = -1;  // the visible range, inclusive
  int current = -1;          // the gallery editor's current picture; -1 none
  bool preload_visible_only = false;
  // Previews are kept for first - keep_margin ... last + keep_margin only; NeedsRender work
  // outside it waits until the picture comes near the visible range again.
  int keep_margin = 1 << 30;
};

struct IndexRange {
  int begin = 0, end = 0;  // [begin, end)
  bool Contains(int i) const { return i >= begin && i < end; }
};

// The pictures whose previews are kept: the visible range widened by keep_margin each side.
IndexRange KeptPreviews(const LoadView& view, int count);

// The next picture to work on, or -1 when nothing qualifies: a NeedsRotation first (from the
// first visible picture to the end, then from 0), then the current picture when it NeedsLoad,
// then NeedsLoad and last NeedsRender within the load range (from the first visible one on,
// then from the range's start), NeedsRender only where previews are kept.
int NextPictureToLoad(std::span<const uint8_t> flags, const LoadView& view);

}  // namespace tamo
