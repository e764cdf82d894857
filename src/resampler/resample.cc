// The library's exports. The row kernels are chosen from what the CPU offers (read once, when
// the library is loaded); contexts share no state.
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <new>

#include "resampler/resample_context.h"
#include "resampler/tamo_resample.h"

#define TAMO_EXPORT __attribute__((visibility("default")))

namespace tamo::resampler {
namespace {

// Both pointers have to come from one form's row functions or the plain adapters below: the
// vertical one fills the scratch row and the horizontal one reads it straight after.
struct Kernels {
  void (*vertical)(const Context&, int, const uint8_t*, int16_t* __restrict);
  void (*horizontal)(const Context&, const int16_t*, uint8_t* __restrict);
};

// Adapter that starts the plain pass at element 0, which gives it the signature of
// Kernels::vertical. An SSE2 build does not refer to it, hence maybe_unused.
[[maybe_unused]] void VerticalPlainRow(const Context& c, int row, const uint8_t* src,
                                       int16_t* __restrict mid) {
  VerticalPlain(c, row, src, 0, mid);
}

[[maybe_unused]] void HorizontalPlainRow(const Context& c, const int16_t* mid,
                                         uint8_t* __restrict out) {
  HorizontalPlain(c, mid, 0, out);
}

// TAMO_RESAMPLE_SCALAR builds the plain reference; TAMO_RESAMPLE_NO_AVX2 (tests) keeps the
// SSE2 kernels on every CPU.
Kernels ChosenKernels() {
#if defined(__SSE2__) && !defined(TAMO_RESAMPLE_SCALAR)
#ifndef TAMO_RESAMPLE_NO_AVX2
  if (__builtin_cpu_supports("avx2")) return {VerticalAvx2, HorizontalAvx2};
#endif
  return {VerticalSse2, HorizontalSse2};
#else
  return {VerticalPlainRow, HorizontalPlainRow};
#endif
}

// The context sits in calloc memory through placement new, so the destructor runs by hand to free
// the tables and `mid` before the block itself goes. A half-built context is fine too: arrays not
// yet allocated hold null, which free ignores.
void Destroy(Context* c) {
  if (!c) return;
  c->~Context();
  std::free(c);
}

bool SizesFit(int w, int h) {
  // Far beyond any picture, and it keeps the filter's support and table sizes inside int.
  constexpr int kMaxSide = 1 << 24;
  if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) return false;
  constexpr size_t kMax = std::numeric_limits<size_t>::max() / 8;
  // Dividing instead of multiplying keeps the test itself from overflowing; it holds when 32 * w *
  // h fits in size_t. With a 32-bit size_t, 8192 x 8192 passes and 16384 x 16384 is refused.
  return static_cast<size_t>(w) <= kMax / 4 / static_cast<size_t>(h);
}

}  // namespace
}  // namespace tamo::resampler

using tamo::resampler::AxisTable;
using tamo::resampler::ChosenKernels;
using tamo::resampler::Context;
using tamo::resampler::Destroy;
using tamo::resampler::Kernels;
using tamo::resampler::kMidPadding;
using tamo::resampler::SizesFit;

extern "C" {

TAMO_EXPORT int resize_init(int src_width, int src_height, int dst_width, int dst_height,
                            int bytes_per_pixel, void** context) {
  if (!context) return -1;
  *context = nullptr;
  if (bytes_per_pixel != 4 || !SizesFit(src_width, src_height) ||
      !SizesFit(dst_width, dst_height)) {
    return -1;
  }
  void* memory = std::calloc(1, sizeof(Context));
  if (!memory) return -2;
  auto* c = ::new (memory) Context;
  c->sw = src_width;
  c->sh = src_height;
  c->dw = dst_width;
  c->dh = dst_height;
  // The first failure skips the remaining allocations, and *context is still null when -2 is
  // returned. `mid` is as wide as the source because the vertical pass runs first: a source 100
  // pixels wide needs 400 + 16 slots.
  if (!c->x.Build(src_width, dst_width) || !c->y.Build(src_height, dst_height) ||
      !c->mid.Allocate(static_cast<size_t>(src_width) * 4 + kMidPadding)) {
    Destroy(c);
    return -2;
  }
  *context = c;
  return 0;
}

TAMO_EXPORT int resize(void* context, const uint8_t* src, uint8_t* dst, int src_width,
                       int src_height, int dst_width, int dst_height, int bytes_per_pixel) {
  auto* c = static_cast<Context*>(context);
  if (!c || !src || !dst || bytes_per_pixel != 4) return -1;
  // A real height of 601 accepts 601 or 600, while 600 accepts just 600. The loop below uses the
  // context's own heights, so the value given here does not change what is read or written.
  auto height_matches = [](int given, int real) { return given == real || given == (real & ~1); };
  if (src_width != c->sw || dst_width != c->dw || !height_matches(src_height, c->sh) ||
      !height_matches(dst_height, c->dh)) {
    return -1;
  }
  const Kernels kernels = ChosenKernels();
  const size_t out_stride = static_cast<size_t>(c->dw) * 4;
  for (int row = 0; row < c->dh; ++row) {
    // The vertical pass overwrites `mid` for each target row and the horizontal pass must consume
    // it before the next one. This shared row is why two threads cannot use one context at once.
    kernels.vertical(*c, row, src, c->mid.data());
    kernels.horizontal(*c, c->mid.data(), dst + out_stride * row);
  }
  return 0;
}

TAMO_EXPORT void resize_close(void* context) { Destroy(static_cast<Context*>(context)); }

// The pointers handed out lead into the context's own tables, so they are valid until
// resize_close. An output the caller does not want may be null.
TAMO_EXPORT int resize_get_tabs(void* context, int axis, const int32_t** first,
                                const int32_t** count, const int16_t** weights, int* stride) {
  auto* c = static_cast<Context*>(context);
  if (!c || (axis != 0 && axis != 1)) return -1;
  const AxisTable& t = axis == 0 ? c->x : c->y;
  if (first) *first = t.first.data();
  if (count) *count = t.count.data();
  if (weights) *weights = t.weights.data();
  if (stride) *stride = t.stride;
  return axis == 0 ? c->dw : c->dh;
}
}
