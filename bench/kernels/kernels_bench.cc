// Microbenchmarks of the kernels every build runs per picture. Run from the build folder:
//   bench/kernels_bench
#include <benchmark/benchmark.h>

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "imaging/encode/jpeg_encoder.h"
#include "imaging/image_buffer.h"
#include "imaging/resize/resampler.h"

namespace tamo {
namespace {

// Smooth gradients with fine noise, so that the JPEG cases see photo-like entropy.
ImageBuffer Picture(int w, int h) {
  ImageBuffer image;
  image.Allocate(w, h);
  uint32_t seed = 12345;
  for (int y = 0; y < h; ++y) {
    uint32_t* row = image.Row(y);
    for (int x = 0; x < w; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const uint32_t noise = (seed >> 24) & 15;
      const uint32_t r = (x * 255 / w + noise) & 255, g = (y * 255 / h + noise) & 255;
      const uint32_t b = ((x + y) * 127 / (w + h) + noise * 2) & 255;
      row[x] = 0xFF000000u | r << 16 | g << 8 | b;
    }
  }
  return image;
}

const ResamplerLibrary& Library() {
  static const std::unique_ptr<ResamplerLibrary> library = [] {
    auto loaded = ResamplerLibrary::Load(std::string(TAMO_STAGE_DIR) + "/bitmaps.dat");
    if (!loaded) {
      std::fprintf(stderr, "%s\n", loaded.error().message.c_str());
      std::exit(1);
    }
    return std::move(loaded.value());
  }();
  return *library;
}

void BM_Resample(benchmark::State& state) {
  const ImageBuffer src =
      Picture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  ImageBuffer dst;
  dst.Allocate(static_cast<int>(state.range(2)), static_cast<int>(state.range(3)));
  for (auto _ : state) {
    Library().Resample(src, dst);
    benchmark::DoNotOptimize(dst.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}
BENCHMARK(BM_Resample)
    ->Args({4000, 3000, 480, 360})
    ->Args({4000, 3000, 120, 90})
    ->Args({1000, 750, 480, 360})  // after a 1/4-scale decode
    ->Args({1000, 750, 132, 100})  // the default Crop thumbnail's cover
    ->Unit(benchmark::kMillisecond);

void BM_EncodeJpeg(benchmark::State& state) {
  const ImageBuffer image =
      Picture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::vector<uint8_t> block(static_cast<size_t>(image.width()) * image.height() + 10000);
  for (auto _ : state) benchmark::DoNotOptimize(EncodeJpegMemory(image, block, 80));
}
BENCHMARK(BM_EncodeJpeg)->Args({480, 360})->Args({120, 100})->Unit(benchmark::kMicrosecond);

// A 12-megapixel JPEG at quality 90, decoded with libjpeg straight into 4-byte rows.
const std::vector<uint8_t>& TwelveMegapixelJpeg() {
  static const std::vector<uint8_t> bytes = [] {
    std::vector<uint8_t> block(size_t{8} << 20);
    const int n = EncodeJpegMemory(Picture(4000, 3000), block, 90);
    block.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return block;
  }();
  return bytes;
}

void BM_DecodeJpeg(benchmark::State& state) {
  const std::vector<uint8_t>& jpeg = TwelveMegapixelJpeg();
  const auto denom = static_cast<unsigned>(state.range(0));
  std::vector<uint8_t> pixels;
  for (auto _ : state) {
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&d, TRUE);
    d.scale_num = 1;
    d.scale_denom = denom;
    d.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&d);
    const size_t stride = size_t{d.output_width} * 4;
    pixels.resize(stride * d.output_height);
    while (d.output_scanline < d.output_height) {
      JSAMPROW row = pixels.data() + stride * (d.output_height - 1 - d.output_scanline);
      jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_DecodeJpeg)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tamo

BENCHMARK_MAIN();
