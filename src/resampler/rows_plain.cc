// The plain row kernels: the reference arithmetic of every SIMD form.
#include <algorithm>

#include "resampler/resample_context.h"

namespace tamo::resampler {
namespace {

uint8_t ClampByte(int32_t v) { return static_cast<uint8_t>(std::clamp<int32_t>(v, 0, 255)); }

// The same limits as the signed saturating pack in the SIMD forms, so out-of-range sums end up
// equal there too.
int16_t ClampMid(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767)); }

}  // namespace

// `from` lets a SIMD form hand over the elements left after its last full block. Channels need no
// special care, since each byte column is summed separately down the run of rows.
void VerticalPlain(const Context& c, int row, const uint8_t* src, size_t from,
                   int16_t* __restrict mid) {
  const size_t n = static_cast<size_t>(c.sw) * 4;
  const int32_t first = c.y.first[row];
  const int32_t count = c.y.count[row];
  const int16_t* w = &c.y.weights[static_cast<size_t>(row) * c.y.stride];
  for (size_t i = from; i < n; ++i) {
    // Starting at half a unit makes the shift round to nearest. A solid 255 gives (255 * 16384 +
    // 128) >> 8 = 16320, which is 255 * 64.
    int32_t sum = kMidRound;
    for (int32_t t = 0; t < count; ++t) sum += w[t] * src[static_cast<size_t>(first + t) * n + i];
    mid[i] = ClampMid(sum >> kMidShift);
  }
}

void HorizontalPlain(const Context& c, const int16_t* mid, int from, uint8_t* __restrict out) {
  for (int x = from; x < c.dw; ++x) {
    const int16_t* w = &c.x.weights[static_cast<size_t>(x) * c.x.stride];
    const int16_t* p = mid + static_cast<size_t>(c.x.first[x]) * 4;
    // One sum per channel, with the rounding term already in. Continuing the solid 255: (16320 *
    // 16384 + 524288) >> 20 = 255.
    int32_t s[4] = {kOutRound, kOutRound, kOutRound, kOutRound};
    for (int32_t t = 0; t < c.x.count[x]; ++t) {
      for (int k = 0; k < 4; ++k) s[k] += w[t] * p[4 * t + k];
    }
    for (int k = 0; k < 4; ++k) out[4 * x + k] = ClampByte(s[k] >> kOutShift);
  }
}

}  // namespace tamo::resampler
