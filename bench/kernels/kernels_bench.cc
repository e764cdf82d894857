// Microbenchmarks of the kernels every build runs per picture. Run from the build folder:
//   bench/kernels_bench
#include <benchmark/benchmark.h>

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "generator/tags/expand.h"
#include "generator/tags/tag_table.h"
#include "imaging/decode/image_loader.h"
#include "imaging/effects/effect_settings.h"
#include "imaging/effects/gaussian_blur.h"
#include "imaging/encode/jpeg_encoder.h"
#include "imaging/image_buffer.h"
#include "imaging/resize/resampler.h"
#include "platform/file_io.h"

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

// A camera-like 12-megapixel JPEG: one of Debian's wallpaper photographs when installed,
// resampled to 4000 x 3000 with a little sensor-like noise, else the synthetic picture; quality
// 92, which gives files of the size cameras write.
const std::vector<uint8_t>& TwelveMegapixelJpeg() {
  static const std::vector<uint8_t> bytes = [] {
    ImageBuffer big = Picture(4000, 3000);
    for (const char* photo : {"/usr/share/backgrounds/mate/nature/Blinds.jpg",
                              "/usr/share/backgrounds/mate/nature/RainDrops.jpg"}) {
      Result<ImageBuffer> decoded = LoadImage(photo);
      if (!decoded.ok()) continue;
      Library().Resample(decoded.value(), big);
      uint32_t seed = 99;
      uint8_t* p = big.data();
      for (size_t i = 0; i < big.pixel_bytes(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        p[i] =
            static_cast<uint8_t>(std::clamp<int>(p[i] + static_cast<int>(seed >> 29) - 4, 0, 255));
      }
      break;
    }
    std::vector<uint8_t> block(size_t{8} << 20);
    const int n = EncodeJpegMemory(big, block, 92);
    block.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return block;
  }();
  return bytes;
}

// Through the project's decoder, which picks the DCT scale from the size it must keep.
void BM_DecodeJpeg(benchmark::State& state) {
  const std::vector<uint8_t>& jpeg = TwelveMegapixelJpeg();
  const auto denom = static_cast<int>(state.range(0));
  LoadOptions options;
  options.jpeg_min_width = 4000 / denom;
  options.jpeg_min_height = 3000 / denom;
  for (auto _ : state) {
    Result<ImageBuffer> decoded = DecodeJpeg(jpeg, options);
    benchmark::DoNotOptimize(decoded.ok());
  }
  state.counters["file_bytes"] = static_cast<double>(jpeg.size());
}
BENCHMARK(BM_DecodeJpeg)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

// libjpeg alone, straight into 4-byte rows: the floor of any decoder.
void BM_DecodeJpegLibjpeg(benchmark::State& state) {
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
BENCHMARK(BM_DecodeJpegLibjpeg)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

// The shadow of a default thumbnail (a 122 x 102 framed crop with the default blur), once per
// thread and kind of thumbnail in a build.
void BM_GaussianBlur(benchmark::State& state) {
  const float sigma = DefaultEffectSettings().normal.blur_level;
  const int r = ShadowRadius(sigma, 199);
  const ImageBuffer shadow = Picture(122 + 2 * r, 102 + 2 * r);
  ImageBuffer work;
  work.Allocate(shadow.width(), shadow.height());
  for (auto _ : state) {
    std::memcpy(work.data(), shadow.data(), shadow.pixel_bytes());
    GaussianBlur(work, sigma, r, r);
    benchmark::DoNotOptimize(work.data());
  }
}
BENCHMARK(BM_GaussianBlur)->Unit(benchmark::kMicrosecond);

// The default image page template with a picture's tags, as the pages stage writes it for
// every picture.
void BM_ExpandTemplate(benchmark::State& state) {
  Result<std::vector<uint8_t>> bytes =
      ReadWholeFile(std::string(TAMO_STAGE_DIR) + "/templates/t_image.htm");
  if (!bytes) {
    state.SkipWithError(bytes.error().message.c_str());
    return;
  }
  const std::string page(bytes->begin(), bytes->end());
  TagTable tags = TagTable::Main();
  tags.ResetValues();
  tags.Set(Tag::kImageName, "img_0001.jpg");
  tags.Set(Tag::kImagePath, "../images/img_0001.jpg");
  tags.Set(Tag::kImageWidth, "480");
  tags.Set(Tag::kImageHeight, "360");
  tags.Set(Tag::kImageText, "Evening light over the lake, seen from the northern shore");
  std::string out;
  for (auto _ : state) {
    out.clear();
    ExpandTags(page, tags, kMainTagCount, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(page.size()));
}
BENCHMARK(BM_ExpandTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tamo

BENCHMARK_MAIN();
