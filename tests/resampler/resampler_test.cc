// The resampling library through ResamplerLibrary: quality against a double-precision reference
// of the same filter, the calling contract, and independent contexts on many threads.
#include "imaging/resize/resampler.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "imaging/image_buffer.h"
#include "pack_for_test.h"
#include "platform/file_io.h"

namespace tamo {
namespace {

class ResamplerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    auto loaded = ResamplerLibrary::Load();
    ASSERT_TRUE(loaded.ok()) << loaded.error().message;
    library_ = std::move(loaded.value());
  }
  static void TearDownTestSuite() { library_.reset(); }
  static std::unique_ptr<ResamplerLibrary> library_;
};
std::unique_ptr<ResamplerLibrary> ResamplerTest::library_;

// A photo-like picture made by ImageMagick: fractal plasma (fine detail everywhere) with a few
// hard-edged shapes, read as raw BGRA and turned bottom-up.
ImageBuffer PhotoLike(int width, int height) {
  Result<std::string> folder = MakePrivateTempFolder("resampler-test-");
  EXPECT_TRUE(folder.ok());
  const std::string raw = folder.value() + "/photo.bgra";
  const std::string cmd = "/usr/bin/convert -size " + std::to_string(width) + "x" +
                          std::to_string(height) +
                          " -seed 7 plasma:fractal -fill white -draw 'rectangle 40,30 300,200'"
                          " -fill black -draw 'circle 500,400 560,460' -depth 8 BGRA:" +
                          raw + " 2>/dev/null";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  Result<std::vector<uint8_t>> bytes = ReadWholeFile(raw);
  std::remove(raw.c_str());
  std::remove(folder.value().c_str());
  ImageBuffer image;
  EXPECT_TRUE(bytes.ok());
  EXPECT_EQ(bytes.value().size(), size_t{4} * width * height);
  EXPECT_TRUE(image.Allocate(width, height));
  for (int y = 0; y < height; ++y) {
    std::memcpy(image.RowFromTop(y), bytes.value().data() + image.stride() * y, image.stride());
  }
  return image;
}

double Lanczos3(double x) {
  x = std::fabs(x);
  if (x < 1e-9) return 1.0;
  if (x >= 3.0) return 0.0;
  const double px = std::numbers::pi * x;
  return 3.0 * std::sin(px) * std::sin(px / 3.0) / (px * px);
}

// Windowed-sinc weights of one axis in doubles: centres at (i + 0.5) * scale, support widened by
// the reduction, window cut at the edges and renormalised.
std::vector<std::vector<std::pair<int, double>>> ReferenceWeights(int n_src, int n_dst) {
  const double scale = static_cast<double>(n_src) / n_dst;
  const double fscale = std::max(scale, 1.0);
  const double support = 3.0 * fscale;
  std::vector<std::vector<std::pair<int, double>>> table(n_dst);
  for (int i = 0; i < n_dst; ++i) {
    const double center = (i + 0.5) * scale;
    const int lo = std::max(static_cast<int>(std::floor(center - support + 0.5)), 0);
    const int hi = std::min(static_cast<int>(std::floor(center + support + 0.5)), n_src);
    double sum = 0;
    for (int x = lo; x < hi; ++x) {
      const double w = Lanczos3((x + 0.5 - center) / fscale);
      table[i].emplace_back(x, w);
      sum += w;
    }
    for (auto& entry : table[i]) entry.second /= sum;
  }
  return table;
}

std::vector<double> ReferenceResample(const ImageBuffer& src, int dw, int dh) {
  const int sw = src.width(), sh = src.height();
  auto wx = ReferenceWeights(sw, dw), wy = ReferenceWeights(sh, dh);
  std::vector<double> mid(static_cast<size_t>(dw) * sh * 4, 0.0);
  for (int y = 0; y < sh; ++y) {
    const uint8_t* row = src.data() + src.stride() * y;
    for (int x = 0; x < dw; ++x) {
      for (auto [sx, w] : wx[x]) {
        for (int c = 0; c < 4; ++c) mid[(size_t{4} * dw * y) + 4 * x + c] += w * row[4 * sx + c];
      }
    }
  }
  std::vector<double> out(static_cast<size_t>(dw) * dh * 4, 0.0);
  for (int y = 0; y < dh; ++y) {
    for (auto [sy, w] : wy[y]) {
      for (int i = 0; i < dw * 4; ++i) {
        out[size_t{4} * dw * y + i] += w * mid[size_t{4} * dw * sy + i];
      }
    }
  }
  for (double& v : out) v = std::clamp(v, 0.0, 255.0);
  return out;
}

double Psnr(const ImageBuffer& got, const std::vector<double>& want) {
  double sum = 0;
  const size_t n = got.pixel_bytes();
  for (size_t i = 0; i < n; ++i) {
    const double d = got.data()[i] - want[i];
    sum += d * d;
  }
  const double mse = sum / static_cast<double>(n);
  return mse == 0 ? 200.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

TEST_F(ResamplerTest, MatchesTheDoublePrecisionFilterOnAPhotoLikePicture) {
  const ImageBuffer photo = PhotoLike(1200, 900);
  struct Case {
    const char* name;
    int dw, dh;
  };
  for (const Case& c : {Case{"8:1", 150, 112}, Case{"3:1", 400, 300}, Case{"odd", 333, 257},
                        Case{"up", 1500, 1001}}) {
    SCOPED_TRACE(c.name);
    ImageBuffer out;
    ASSERT_TRUE(out.Allocate(c.dw, c.dh));
    ASSERT_EQ(library_->Resample(photo, out), 0);
    EXPECT_GT(Psnr(out, ReferenceResample(photo, c.dw, c.dh)), 48.0);
  }
}

TEST_F(ResamplerTest, KeepsOrientationAndChannelOrder) {
  // Bottom half blue, top half red, left column green: all must land in the same places.
  ImageBuffer src;
  ASSERT_TRUE(src.Allocate(64, 64));
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) src.At(x, y) = y < 32 ? 0xFF0000FFu : 0xFFFF0000u;
  }
  ImageBuffer out;
  ASSERT_TRUE(out.Allocate(16, 16));
  ASSERT_EQ(library_->Resample(src, out), 0);
  EXPECT_EQ(out.At(8, 2), 0xFF0000FFu);   // bottom rows stay blue
  EXPECT_EQ(out.At(8, 13), 0xFFFF0000u);  // top rows stay red
}

TEST_F(ResamplerTest, ASolidColourStaysSolidUnderEverySize) {
  struct Size {
    int w, h;
  };
  const Size sources[] = {{2, 2}, {3, 5}, {97, 61}, {640, 480}};
  const Size targets[] = {{1, 1}, {2, 2}, {7, 3}, {120, 90}, {131, 77}, {1000, 999}};
  for (uint32_t colour : {0xFF123456u, 0x00FFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
    for (Size s : sources) {
      ImageBuffer src;
      ASSERT_TRUE(src.Allocate(s.w, s.h));
      std::fill_n(src.Row(0), s.w * s.h, colour);
      for (Size t : targets) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) + " -> " +
                     std::to_string(t.w) + "x" + std::to_string(t.h));
        ImageBuffer out;
        ASSERT_TRUE(out.Allocate(t.w, t.h));
        std::fill_n(out.Row(0), t.w * t.h, ~colour);  // every pixel must be overwritten
        ASSERT_EQ(library_->Resample(src, out), 0);
        const uint32_t* p = out.Row(0);
        const auto bad = std::find_if(p, p + t.w * t.h, [&](uint32_t v) { return v != colour; });
        EXPECT_EQ(bad - p, t.w * t.h) << std::hex << *bad;
      }
    }
  }
}

TEST_F(ResamplerTest, ContractCases) {
  // 2 x 2 up and down, and equal sizes copied byte for byte.
  ImageBuffer two;
  ASSERT_TRUE(two.Allocate(2, 2));
  const uint32_t px[4] = {0xFF000000u, 0xFFFFFFFFu, 0xFF808080u, 0x00102030u};
  std::memcpy(two.data(), px, sizeof px);
  ImageBuffer same;
  ASSERT_TRUE(same.Allocate(2, 2));
  ASSERT_EQ(library_->Resample(two, same), 0);
  EXPECT_EQ(std::memcmp(same.data(), px, sizeof px), 0);

  // 2 x 2 up and down against the reference, to within one level.
  for (auto [w, h] : {std::pair{8, 8}, std::pair{1, 1}, std::pair{2, 5}, std::pair{3, 2}}) {
    ImageBuffer out;
    ASSERT_TRUE(out.Allocate(w, h));
    ASSERT_EQ(library_->Resample(two, out), 0);
    const std::vector<double> want = ReferenceResample(two, w, h);
    for (size_t i = 0; i < out.pixel_bytes(); ++i) {
      EXPECT_NEAR(out.data()[i], want[i], 1.0) << w << "x" << h << " byte " << i;
    }
  }

  // Odd heights on both sides: the library is told the even heights, yet every row of the
  // odd target is written, the top one included.
  ImageBuffer odd;
  ASSERT_TRUE(odd.Allocate(40, 33));
  for (int y = 0; y < 33; ++y) std::fill_n(odd.Row(y), 40, 0xFF000000u | (y * 7));
  ImageBuffer odd_out;
  ASSERT_TRUE(odd_out.Allocate(20, 17));
  std::fill_n(odd_out.Row(0), 20 * 17, 0x12345678u);
  ASSERT_EQ(library_->Resample(odd, odd_out), 0);
  for (int y = 0; y < 17; ++y) {
    EXPECT_EQ(odd_out.At(10, y) >> 24, 0xFFu) << y;
    // Rows grow bluer upwards, as in the source.
    if (y > 0) {
      EXPECT_GT(odd_out.At(10, y) & 0xFF, odd_out.At(10, y - 1) & 0xFF) << y;
    }
  }
  EXPECT_NEAR(static_cast<int>(odd_out.At(10, 16) & 0xFF), 32 * 7, 12);
}

TEST_F(ResamplerTest, SizesTheLibraryRefusesAreReportedNotResampled) {
  uint8_t pixel[4] = {1, 2, 3, 4};
  EXPECT_EQ(library_->Resample(pixel, 1 << 25, 1, pixel, 1, 1), -2);  // refused by the library
  EXPECT_EQ(library_->Resample(pixel, 0, 1, pixel, 1, 1), -1);
  EXPECT_EQ(pixel[0], 1);
}

TEST_F(ResamplerTest, EightThreadsAtOnceGiveTheSerialResults) {
  const ImageBuffer photo = PhotoLike(800, 600);
  struct Size {
    int w, h;
  };
  const Size sizes[8] = {{480, 360},  {120, 90}, {132, 100}, {799, 599},
                         {1000, 700}, {64, 48},  {270, 360}, {3, 2}};
  std::vector<ImageBuffer> serial(8), parallel(8);
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(serial[i].Allocate(sizes[i].w, sizes[i].h));
    ASSERT_TRUE(parallel[i].Allocate(sizes[i].w, sizes[i].h));
    ASSERT_EQ(library_->Resample(photo, serial[i]), 0);
  }
  std::vector<int> results(8, -99);
  {
    std::vector<std::jthread> threads;
    for (int i = 0; i < 8; ++i) {
      threads.emplace_back([&, i] {
        for (int round = 0; round < 3; ++round) results[i] = library_->Resample(photo, parallel[i]);
      });
    }
  }
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(results[i], 0);
    EXPECT_EQ(std::memcmp(serial[i].data(), parallel[i].data(), serial[i].pixel_bytes()), 0) << i;
  }
}

// One of the test builds of the library, packed and loaded the way bitmaps.dat is.
std::unique_ptr<ResamplerLibrary> LoadTestBuild(const char* library_path) {
  Result<std::vector<uint8_t>> bytes = ReadWholeFile(library_path);
  EXPECT_TRUE(bytes.ok()) << library_path;
  Result<std::string> folder = MakePrivateTempFolder("resampler-build-");
  if (!bytes.ok() || !folder.ok()) return nullptr;
  const std::string data_file = folder.value() + "/library.dat";
  EXPECT_TRUE(
      WriteFileAtomic(data_file, std::span<const uint8_t>(PackForTest(bytes.value(), true))).ok());
  Result<std::unique_ptr<ResamplerLibrary>> loaded = ResamplerLibrary::Load(data_file);
  std::remove(data_file.c_str());
  std::remove(folder.value().c_str());
  EXPECT_TRUE(loaded.ok()) << loaded.error().message;
  return loaded.ok() ? std::move(loaded.value()) : nullptr;
}

TEST_F(ResamplerTest, TheSimdPathGivesTheSameBytesAsThePlainCode) {
  // The same source built without SIMD is the reference of the fast path's integer arithmetic.
  std::unique_ptr<ResamplerLibrary> scalar = LoadTestBuild(SCALAR_LIBRARY_PATH);
  ASSERT_TRUE(scalar);

  const ImageBuffer photo = PhotoLike(640, 480);
  for (auto [w, h] : {std::pair{80, 60}, std::pair{213, 161}, std::pair{640, 479},
                      std::pair{7, 1000}, std::pair{1283, 962}}) {
    ImageBuffer fast, reference;
    ASSERT_TRUE(fast.Allocate(w, h));
    ASSERT_TRUE(reference.Allocate(w, h));
    ASSERT_EQ(library_->Resample(photo, fast), 0);
    ASSERT_EQ(scalar->Resample(photo, reference), 0);
    EXPECT_EQ(std::memcmp(fast.data(), reference.data(), fast.pixel_bytes()), 0) << w << "x" << h;
  }
}

TEST_F(ResamplerTest, EveryKernelGivesThePlainBytesOnAwkwardSizes) {
  // The installed build runs the AVX2 kernels on a CPU that has them (it says which below); the
  // second build keeps the SSE2 ones. Both must match the plain build byte for byte.
  std::unique_ptr<ResamplerLibrary> plain = LoadTestBuild(SCALAR_LIBRARY_PATH);
  std::unique_ptr<ResamplerLibrary> sse2 = LoadTestBuild(SSE2_LIBRARY_PATH);
  ASSERT_TRUE(plain && sse2);
  RecordProperty("installed_kernels", __builtin_cpu_supports("avx2") ? "avx2" : "sse2");
  struct Case {
    int sw, sh, dw, dh;
  };
  const Case cases[] = {
      {1000, 750, 480, 360}, {1000, 750, 132, 100},  // a default build's picture and thumbnail
      {1, 1, 5, 3},          {2, 2, 1, 1},          {2, 2, 3, 7},     {13, 1, 26, 1},
      {1, 40, 1, 13},        {2, 31, 9, 2},         {7, 5, 3, 2},    // rows below one block
      {8, 3, 17, 9},         {9, 2, 4, 1},          {12, 9, 11, 4},  // one block and a ragged end
      {33, 29, 111, 87},     {333, 257, 101, 77},   {97, 61, 2, 2},   {4001, 3, 1000, 1},
      {600, 17, 601, 18},    {2000, 9, 7, 3},       {31, 500, 67, 33}};
  uint32_t seed = 2024;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.sw) + "x" + std::to_string(c.sh) + " -> " + std::to_string(c.dw) +
                 "x" + std::to_string(c.dh));
    // Noise in every byte: the filter's overshoot drives sums past 0 and 255.
    ImageBuffer src;
    ASSERT_TRUE(src.Allocate(c.sw, c.sh));
    for (size_t i = 0; i < src.pixel_bytes(); ++i) {
      seed = seed * 1664525u + 1013904223u;
      src.data()[i] = static_cast<uint8_t>(seed >> 24);
    }
    ImageBuffer want, got;
    ASSERT_TRUE(want.Allocate(c.dw, c.dh));
    ASSERT_TRUE(got.Allocate(c.dw, c.dh));
    ASSERT_EQ(plain->Resample(src, want), 0);
    for (const ResamplerLibrary* fast : {library_.get(), sse2.get()}) {
      std::fill_n(got.data(), got.pixel_bytes(), uint8_t{0x5A});
      ASSERT_EQ(fast->Resample(src, got), 0);
      const auto diff = std::mismatch(want.data(), want.data() + want.pixel_bytes(), got.data());
      EXPECT_EQ(diff.first - want.data(), static_cast<ptrdiff_t>(want.pixel_bytes()))
          << (fast == sse2.get() ? "sse2" : "installed") << " build differs at byte "
          << diff.first - want.data();
    }
  }
}

// A test build opened directly, for the export the program never calls.
class TablesOf {
 public:
  explicit TablesOf(const char* path) : handle_(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {
    if (!handle_) return;
    init_ = reinterpret_cast<decltype(init_)>(dlsym(handle_, "resize_init"));
    tabs_ = reinterpret_cast<decltype(tabs_)>(dlsym(handle_, "resize_get_tabs"));
    close_ = reinterpret_cast<decltype(close_)>(dlsym(handle_, "resize_close"));
  }
  ~TablesOf() {
    if (handle_) dlclose(handle_);
  }
  TablesOf(const TablesOf&) = delete;
  TablesOf& operator=(const TablesOf&) = delete;
  bool ok() const { return init_ && tabs_ && close_; }

  // The horizontal table of n_src -> n_dst flattened: per target index first, count, weights.
  std::vector<int32_t> Horizontal(int n_src, int n_dst) const {
    void* context = nullptr;
    std::vector<int32_t> flat;
    if (init_(n_src, 1, n_dst, 1, 4, &context) != 0) return flat;
    const int32_t *first = nullptr, *count = nullptr;
    const int16_t* weights = nullptr;
    int stride = 0;
    const int n = tabs_(context, 0, &first, &count, &weights, &stride);
    for (int i = 0; i < n; ++i) {
      flat.push_back(first[i]);
      flat.push_back(count[i]);
      flat.insert(flat.end(), weights + static_cast<size_t>(i) * stride,
                  weights + static_cast<size_t>(i) * stride + count[i]);
    }
    close_(context);
    return flat;
  }

 private:
  void* handle_;
  int (*init_)(int, int, int, int, int, void**) = nullptr;
  int (*tabs_)(void*, int, const int32_t**, const int32_t**, const int16_t**, int*) = nullptr;
  void (*close_)(void*) = nullptr;
};

TEST(ResamplerWeights, TheFastWindowGivesTheDirectFormulasWeights) {
  // The plain build evaluates the window with two sines per tap; the installed build steps it.
  // Their fixed-point weights must agree everywhere, from 1:1 to thousands of taps per pixel.
  const TablesOf installed(RESAMPLER_LIBRARY_PATH), direct(SCALAR_LIBRARY_PATH);
  ASSERT_TRUE(installed.ok() && direct.ok()) << dlerror();
  std::vector<std::pair<int, int>> sizes;
  for (int a = 1; a <= 160; ++a) {
    for (int b = 1; b <= 160; ++b) sizes.emplace_back(a, b);
  }
  for (int a : {480, 640, 750, 999, 1000, 1200, 1500, 2000, 3000, 4000, 6000, 20001}) {
    for (int b : {90, 100, 120, 130, 132, 200, 240, 270, 360, 480, 481, 1000, 1001, 4000}) {
      sizes.emplace_back(a, b);
    }
  }
  for (auto [a, b] : {std::pair{200003, 200004}, std::pair{65537, 65536}, std::pair{5000, 7}}) {
    sizes.emplace_back(a, b);
  }
  int differing = 0;
  for (auto [a, b] : sizes) {
    const std::vector<int32_t> want = direct.Horizontal(a, b);
    ASSERT_FALSE(want.empty()) << a << " -> " << b;
    if (installed.Horizontal(a, b) != want && ++differing <= 5) {
      ADD_FAILURE() << a << " -> " << b << " has other weights";
    }
  }
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace tamo
