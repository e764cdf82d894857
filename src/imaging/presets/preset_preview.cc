/*
 * Makes the pictures stored in a preset and decodes them again. SavePreset drives the writing:
 * MakePresetFile calls the given renderer for each state the preset carries, EncodePresetPreview
 * shrinks and compresses the canvas, and WritePresetFile stores the joined bytes. A failing step
 * ends the chain with its error. ReadPresetPreview goes the other way, from the file to one JPEG
 * stream to pixels.
 */
#include "imaging/presets/preset_preview.h"

#include <algorithm>
#include <utility>

#include "imaging/decode/image_loader.h"
#include "imaging/effects/make_thumbnail.h"
#include "imaging/effects/render_effects.h"
#include "imaging/encode/jpeg_encoder.h"
#include "imaging/presets/preset_format.h"
#include "platform/file_io.h"

namespace tamo {

namespace {

// Preset files hold two small JPEGs; anything far larger is not one.
constexpr uint64_t kMaxPresetBytes = uint64_t{64} << 20;

// `picture` centred on a canvas of the background pixel word, clipped at its edges.
ImageBuffer CentreOnCanvas(const ImageBuffer& picture, uint32_t background) {
  ImageBuffer canvas;
  // The caller recognises a failed allocation by the empty canvas.
  if (!canvas.Allocate(kPresetCanvasWidth, kPresetCanvasHeight)) return canvas;
  for (int y = 0; y < canvas.height(); ++y) std::fill_n(canvas.Row(y), canvas.width(), background);
  // Offsets count from the top; rows are stored bottom-up.
  int dx = (canvas.width() - picture.width()) / 2;
  // Row 0 is the bottom row, so dy counts the rows below the picture. A height of 131 on 200
  // leaves 69: 34 go above, and dy = 69 - 34 = 35 below.
  int dy = canvas.height() - picture.height() - (canvas.height() - picture.height()) / 2;
  for (int y = std::max(0, -dy); y < picture.height() && y + dy < canvas.height(); ++y) {
    // For a picture wider than the canvas dx is negative: width 310 gives dx = -5, so columns 5 to
    // 304 are copied to canvas columns 0 to 299.
    int x0 = std::max(0, -dx);
    int x1 = std::min(picture.width(), canvas.width() - dx);
    if (x1 > x0) std::copy(picture.Row(y) + x0, picture.Row(y) + x1, canvas.Row(y + dy) + dx + x0);
  }
  return canvas;
}

}  // namespace

PresetPreviewRenderer PictureFilePreviewRenderer(std::string picture,
                                                 const ResamplerLibrary& resampler) {
  // The returned function owns the picture path but only refers to the resampler, which must
  // outlive it.
  return [picture = std::move(picture), &resampler](const EffectSettings& settings,
                                                    bool highlighted) -> Result<ImageBuffer> {
    ThumbnailRequest request;
    request.picture = picture;
    request.want_pixels = true;
    request.highlighted = highlighted;
    ThumbnailResult thumb =
        MakeThumbnail(settings, resampler, request, kPresetCanvasWidth, kPresetCanvasHeight);
    if (thumb.result <= 0 || thumb.pixels.empty()) {
      return Error{"Can't render the preset preview: " + thumb.error};
    }
    // The margins take the background of the state being rendered, which can differ between normal
    // and highlighted.
    EffectValues values = StateValues(settings, highlighted);
    ImageBuffer canvas = CentreOnCanvas(thumb.pixels, BackgroundPixelWord(values));
    if (canvas.empty()) return Error{"Not enough memory."};
    return canvas;
  };
}

Result<std::vector<uint8_t>> EncodePresetPreview(const ImageBuffer& canvas,
                                                 const ResamplerLibrary& resampler) {
  ImageBuffer small;
  if (canvas.empty() || !small.Allocate(kPresetPreviewWidth, kPresetPreviewHeight)) {
    return Error{"Not enough memory."};
  }
  if (resampler.Resample(canvas, small) != 0) return Error{"Can't resample the preset preview"};
  std::vector<uint8_t> jpeg;
  std::string error;
  int bytes = EncodeJpegMemory(small, jpeg, kPresetPreviewQuality, &error);
  if (bytes <= 0) return Error{"Can't encode the preset preview: " + error};
  // The vector must end with the stream, because SerializePreset derives the highlighted preview's
  // offset from its size.
  jpeg.resize(static_cast<size_t>(bytes));
  return jpeg;
}

Result<std::vector<uint8_t>> MakePresetFile(const EffectSettings& settings,
                                            const PresetPreviewRenderer& render,
                                            const ResamplerLibrary& resampler) {
  // Index 0 is normal, 1 highlighted. Without the flag the second stays empty, as SerializePreset
  // requires.
  std::vector<uint8_t> previews[2];
  for (int highlighted = 0; highlighted < (PresetHasHighlighted(settings) ? 2 : 1); ++highlighted) {
    Result<ImageBuffer> canvas = render(settings, highlighted != 0);
    if (!canvas) return canvas.error();
    Result<std::vector<uint8_t>> jpeg = EncodePresetPreview(*canvas, resampler);
    if (!jpeg) return jpeg.error();
    previews[highlighted] = std::move(*jpeg);
  }
  return SerializePreset(settings, previews[0], previews[1]);
}

Result<std::string> SavePreset(const PresetFolders& folders, std::string_view name,
                               const EffectSettings& settings, const PresetPreviewRenderer& render,
                               const ResamplerLibrary& resampler) {
  // Checked before the rendering, which is the slow part.
  if (Result<std::string> path = UniquePresetPath(folders, name); !path) return path;
  Result<std::vector<uint8_t>> file = MakePresetFile(settings, render, resampler);
  if (!file) return file.error();
  // The name is made unique again here, so if it was taken during the rendering the preset gets
  // the next free number.
  return WritePresetFile(folders, name, *file);
}

Result<ImageBuffer> ReadPresetPreview(const std::string& path, bool highlighted) {
  Result<std::vector<uint8_t>> file = ReadWholeFile(path, kMaxPresetBytes);
  if (!file) return file.error();
  Result<std::span<const uint8_t>> jpeg = PresetPreviewBytes(*file, highlighted);
  if (!jpeg) return jpeg.error();
  // The span points into the file buffer, which has to live until decoding ends. For the normal
  // picture it may run on into the highlighted stream, so the decoder must stop at the end of the
  // first image.
  return DecodeJpeg(*jpeg);
}

}  // namespace tamo
