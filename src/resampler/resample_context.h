// Inside the resampling library: the weight tables of one context and the row kernels that use
// them. A Context is built once by resize_init and then read by one thread at a time; its only
// mutable part is the scratch row `mid`. The kernels come in plain, SSE2 and AVX2 forms that do
// the same integer arithmetic (same products, sums, shifts and clamps), so every form gives the
// same bytes; resize picks one form per process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace tamo::resampler {

// A zero-filled array from calloc. The library uses nothing of the C++ runtime: the programs
// that load it need not have loaded one, and loading it for this library alone would cost them
// a millisecond.
template <typename T>
class ZeroedArray {
 public:
  ZeroedArray() = default;
  ZeroedArray(const ZeroedArray&) = delete;
  ZeroedArray& operator=(const ZeroedArray&) = delete;
  ~ZeroedArray() { std::free(data_); }

  // Returns false when out of memory.
  bool Allocate(size_t n) {
    std::free(data_);
    data_ = static_cast<T*>(std::calloc(n > 0 ? n : 1, sizeof(T)));
    return data_ != nullptr;
  }
  T& operator[](size_t i) { return data_[i]; }
  const T& operator[](size_t i) const { return data_[i]; }
  T* data() { return data_; }
  const T* data() const { return data_; }

 private:
  T* data_ = nullptr;
};

constexpr int kWeightBits = 14;
constexpr int kWeightOne = 1 << kWeightBits;
// The vertical pass keeps 6 fractional bits in its 16-bit rows: 255 * 64 with the filter's
// overshoot stays well inside int16, and the horizontal sums stay inside int32.
constexpr int kMidShift = kWeightBits - 6;
constexpr int kOutShift = kWeightBits + 6;
constexpr int32_t kMidRound = 1 << (kMidShift - 1);
constexpr int32_t kOutRound = 1 << (kOutShift - 1);
// int16 slots after the end of `mid`: the AVX2 horizontal pass reads up to 3 pixels past a run,
// always with weight zero.
constexpr size_t kMidPadding = 16;

// The weights of one axis: for each target index a run of source indices.
struct AxisTable {
  ZeroedArray<int32_t> first;
  ZeroedArray<int32_t> count;
  ZeroedArray<int16_t> weights;  // `stride` slots per target index
  int stride = 0;
  // The weights two by two, packed into one word each (low half the first) and repeated four
  // times, so the SIMD multiply-adds load them ready-made: 4 * `pair_stride` words per target
  // index. `pair_stride` is even, so the runs come in whole groups of four taps, the unused
  // ones zero.
  ZeroedArray<int32_t> pairs;
  int pair_stride = 0;

  // Returns false when out of memory. Requires: 1 <= n_src, n_dst <= 2^24.
  bool Build(int n_src, int n_dst);
};

struct Context {
  int sw = 0, sh = 0, dw = 0, dh = 0;
  AxisTable x, y;
  // One source-width row of vertical sums, 6 fractional bits, then kMidPadding zeros.
  ZeroedArray<int16_t> mid;
};

// Vertical pass: `mid` elements [from, 4 * sw) of target row `row`, from the source pixels.
void VerticalPlain(const Context& c, int row, const uint8_t* src, size_t from,
                   int16_t* __restrict mid);
// Horizontal pass: target pixels [from, dw) of one row, from `mid`.
void HorizontalPlain(const Context& c, const int16_t* mid, int from, uint8_t* __restrict out);

// Whole rows. Requires (SSE2 forms): an x86-64 CPU; (AVX2 forms): a CPU with AVX2.
void VerticalSse2(const Context& c, int row, const uint8_t* src, int16_t* __restrict mid);
void HorizontalSse2(const Context& c, const int16_t* mid, uint8_t* __restrict out);
void VerticalAvx2(const Context& c, int row, const uint8_t* src, int16_t* __restrict mid);
void HorizontalAvx2(const Context& c, const int16_t* mid, uint8_t* __restrict out);

}  // namespace tamo::resampler
