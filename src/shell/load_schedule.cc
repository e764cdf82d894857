/*
 * Chooses the next picture in passes of falling priority over a copy of the flags, each pass
 * starting at the first visible picture and wrapping round. Rotations are sought in the whole
 * list, loads and redraws only in the load range.
 */
#include "shell/load_schedule.h"

#include <algorithm>

#include "document/picture_entry.h"

namespace tamo {
namespace {

// The first index in [from, end) then [begin, from) whose flags pass `want`; -1 if none.
template <typename Want>
int SearchFrom(std::span<const uint8_t> flags, int begin, int end, int from, Want want) {
  for (int i = from; i < end; ++i) {
    if (want(i, flags[static_cast<size_t>(i)])) return i;
  }
  for (int i = begin; i < from && i < end; ++i) {
    if (want(i, flags[static_cast<size_t>(i)])) return i;
  }
  return -1;
}

}  // namespace

IndexRange KeptPreviews(const LoadView& view, int count) {
  const int first = std::clamp(view.first, 0, std::max(count - 1, 0));
  const int last = std::clamp(view.last, first, std::max(count - 1, 0));
  // The sums are 64-bit because the margin may be as large as 1 << 30. With 55 pictures, 40 to 49
  // visible and a margin of 10, the result is [30, 55); with no pictures it is empty.
  const int64_t begin = int64_t{first} - view.keep_margin;
  const int64_t end = int64_t{last} + 1 + view.keep_margin;
  return {static_cast<int>(std::max<int64_t>(begin, 0)),
          static_cast<int>(std::min<int64_t>(end, count))};
}

int NextPictureToLoad(std::span<const uint8_t> flags, const LoadView& view) {
  const int count = static_cast<int>(flags.size());
  if (count == 0) return -1;
  int first = view.first;
  if (first < 0 || first >= count) first = 0;
  IndexRange load{0, count};
  if (view.preload_visible_only && count > kPreloadAllUpTo) {
    // Visible 10 to 19 of 100 gives [10, 20). A last of -1 still gives one picture, [10, 11).
    load = {first, std::clamp(view.last + 1, first + 1, count)};
  }
  int i =
      SearchFrom(flags, 0, count, first, [](int, uint8_t f) { return (f & NeedsRotation) != 0; });
  if (i >= 0) return i;
  if (view.current >= 0 && view.current < count &&
      (flags[static_cast<size_t>(view.current)] & NeedsLoad)) {
    return view.current;
  }
  i = SearchFrom(flags, load.begin, load.end, first,
                 [](int, uint8_t f) { return (f & NeedsLoad) != 0; });
  if (i >= 0) return i;
  // Without the kept test, a far picture would be drawn, released and chosen again without end.
  const IndexRange kept = KeptPreviews(view, count);
  return SearchFrom(flags, load.begin, load.end, first,
                    [&](int j, uint8_t f) { return (f & NeedsRender) && kept.Contains(j); });
}

}  // namespace tamo
