// The full-size image of one picture exactly as a build makes it before its overlays: the same
// decode scale (the smallest reduced scale, JPEG and WebP, that leaves twice every target the build
// resamples the picture to), the same quarter turns, odd-column drop, fitting and resampling. The
// image settings sheet shows this picture and measures its JPEG size, so what it reports is what
// the build writes. Plain functions; any thread (decodes and resamples: never the UI thread).
#pragma once

#include <optional>
#include <string>

#include "imaging/effects/effect_settings.h"
#include "imaging/image_buffer.h"
#include "imaging/resize/image_settings.h"
#include "imaging/resize/resampler.h"

namespace tamo {

// What decides the full-size image of a picture.
struct FullSizeRequest {
  std::string path;
  int quarter_turns = 0;
  // Only the resize type, width and height are read.
  int resize_type = kResizeBestFit;
  int width = 480;
  int height = 360;
  bool resize_small = false;
  // The thumbnails the build makes from the same decode also decide its scale; without them
  // only the full-size image does.
  std::optional<EffectSettings> thumbnails;
  int crop_x = 0;
  int crop_y = 0;
};

// The turned picture as decoded, with what is needed to resize it as the build does.
struct DecodedPicture {
  ImageBuffer pixels;    // turned; a 600 x 400 zero picture when the file can't be decoded
  int source_width = 0;  // before the turns and any DCT scaling
  int source_height = 0;
  bool full_scale = true;  // decoded at 1/1
  int scale_denom = 1;
  bool failed = false;
};

// The scale the build decodes the picture at (1 for formats it always decodes whole, or when
// the file can't be read).
int BuildDecodeScale(const FullSizeRequest& request);

// Decodes the picture at the build's scale and turns it.
DecodedPicture DecodeForFullSize(const FullSizeRequest& request);

// The full-size image of a decoded picture, or an empty buffer when there's no memory for it.
ImageBuffer MakeFullSizeImage(const DecodedPicture& picture, const FullSizeRequest& request,
                              const ResamplerLibrary& resampler);

}  // namespace tamo
