/*
 * Turns a resized picture into a finished thumbnail by passing it through buffers held in an
 * EffectState: `resized` is copied to `working` for the colour changes, then comes the frame, the
 * shadow, the composite, the trim rectangle and the preview canvas. The top byte of a pixel word
 * acts as a mask between the stages: zero means background or hole, anything else casts a shadow
 * and is drawn over it. Stage results kept in a previous state are moved over when their keys
 * match. MakeEffectState belongs before all this, as it brings the settings into ranges that the
 * buffer sizes can bear.
 */
#include "imaging/effects/render_effects.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <span>
#include <utility>

#include "imaging/decode/image_loader.h"
#include "imaging/effects/color_filters.h"
#include "imaging/effects/gaussian_blur.h"
#include "imaging/effects/round_rect.h"
#include "imaging/encode/jpeg_encoder.h"
#include "imaging/resize/placement.h"

namespace tamo {

namespace {

// Where a canvas pixel falls: outside the outline, on the pen, or in the fill, the last split by
// whether the picture covers it. MakeFrame gives kTransparent and kInsideOff words with a zero top
// byte, so neither casts a shadow nor reaches the composite.
enum FrameClass : uint8_t { kTransparent = 0, kBorder = 1, kPicture = 2, kInsideOff = 3 };

// Draws the rounded frame with the key colours and sorts its pixels by their blue byte.
std::vector<uint8_t> ClassifyFrame(int n, int m, int pic_w, int pic_h, int w, int r,
                                   uint32_t border_word) {
  // The three keys stay at least 64 apart even when they wrap: kb = 200 gives 8 outside and 72 for
  // the fill. The tolerance of 31 used below therefore can't take one key for another.
  uint32_t kb = border_word & 0xFF;
  uint32_t key_outside = (kb + 64) & 0xFF;
  uint32_t e = (kb + 128) & 0xFF;
  std::vector<uint32_t> canvas(static_cast<size_t>(n) * m, key_outside);
  // The platform's rectangle runs from (w/2, w/2) to (n - (w+1)/2 + 1, m - (w+1)/2 + 1) with
  // the pen centred on it; the pen's outer edge is the canvas edge. Without a border a
  // one-pixel outline in the outside key runs over the picture's top row and left column.
  if (w > 0) {
    // r / 2 is the corner radius on the pen's centre line, so half the pen is added to reach the
    // outer edge. With r = 20 and w = 5 the outer radius is 12, and DrawRoundRect takes off the
    // ring to get 7 inside.
    RoundRect outer{0, 0, n, m, r / 2.0 + (w - 1) / 2.0};
    DrawRoundRect(canvas, n, m, outer, w, border_word & 0xFF, e);
  } else {
    // One pixel larger than the canvas, so the outline's right column and bottom row are clipped
    // away. r can still be above 0 here, when the border is enabled with width 0, and then the
    // corners are rounded all the same.
    RoundRect outer{0, 0, n + 1, m + 1, r / 2.0};
    DrawRoundRect(canvas, n, m, outer, 1, key_outside, e);
  }
  std::vector<uint8_t> classes(canvas.size());
  for (int y = 0; y < m; ++y) {
    for (int x = 0; x < n; ++x) {
      size_t i = static_cast<size_t>(y) * n + x;
      int l = static_cast<int>(canvas[i] & 0xFF);
      uint8_t c;
      if (std::abs(l - static_cast<int>(e)) >= 32) {
        c = std::abs(l - static_cast<int>(kb)) <= 31 ? kBorder : kTransparent;
      } else {
        bool on_picture = x >= w && x < w + pic_w && y >= w && y < w + pic_h;
        c = on_picture ? kPicture : kInsideOff;
      }
      classes[i] = c;
    }
  }
  return classes;
}

// Builds `framed`, larger than `working` by the border width on each side. With the border
// disabled both width and radius count as 0, whatever the settings hold.
bool MakeFrame(EffectState& s, EffectState* previous) {
  const EffectValues& v = s.values;
  int pic_w = s.working.width(), pic_h = s.working.height();
  int w = 0, r = 0;
  if (v.border_enabled) {
    w = std::max(v.border_width, 0);
    r = std::max(v.corner_radius, 0);
  }
  int n = pic_w + 2 * w, m = pic_h + 2 * w;
  // The border colour is not part of the key: the class map depends on the distances between the
  // key colours, which are the same for any colour. A recoloured border can thus reuse the map.
  EffectState::FrameKey key{pic_w, pic_h, v.border_enabled, r, w};
  if (previous && previous->frame_key == key && !previous->frame_classes.empty()) {
    s.frame_classes = std::move(previous->frame_classes);
  } else {
    s.frame_classes = ClassifyFrame(n, m, pic_w, pic_h, w, r, SwapRedBlue(v.border_color));
  }
  s.frame_key = key;
  if (!s.framed.Allocate(n, m)) return false;

  // The top byte 0xFE marks the border as opaque and keeps its word different from the background
  // word, whose top byte is 0. A border in the background's own colour is therefore not trimmed
  // away.
  uint32_t border_word = (SwapRedBlue(v.border_color) & 0x00FFFFFFu) | 0xFE000000u;
  uint32_t kb = border_word & 0xFF;
  uint32_t key_outside = (kb + 64) & 0xFF, key_inside = (kb + 128) & 0xFF;
  for (int y = 0; y < m; ++y) {
    uint32_t* out = s.framed.RowFromTop(y);
    const uint8_t* cls = s.frame_classes.data() + static_cast<size_t>(y) * n;
    // Null on the rows above and below the picture. It isn't read there, because ClassifyFrame
    // gives kPicture just to pixels within the picture's rectangle.
    const uint32_t* pic = (y >= w && y < w + pic_h) ? s.working.RowFromTop(y - w) : nullptr;
    for (int x = 0; x < n; ++x) {
      switch (cls[x]) {
        case kBorder:
          out[x] = border_word;
          break;
        case kPicture:
          out[x] = pic[x - w];
          break;
        case kInsideOff:
          out[x] = key_inside;
          break;
        default:
          out[x] = key_outside;
      }
    }
  }
  return true;
}

// Paints the silhouette of `framed` in black on the background colour and blurs it. MakeFrame must
// have run first, since both the pixels and `frame_key` are read here.
bool MakeShadow(EffectState& s, EffectState* previous, uint32_t bg) {
  const EffectValues& v = s.values;
  int n = s.framed.width(), m = s.framed.height();
  s.shadow_rx = ShadowRadius(v.blur_level, s.preview_width - 1);
  s.shadow_ry = ShadowRadius(v.blur_level, s.preview_height - 1);
  EffectState::ShadowKey key{s.frame_key, 1, s.shadow_rx, s.shadow_ry, v.blur_level, bg};
  if (previous && previous->shadow_key == key && !previous->shadow.empty()) {
    s.shadow = std::move(previous->shadow);
    s.shadow_key = key;
    return true;
  }
  int rx = s.shadow_rx, ry = s.shadow_ry;
  // The margin gives the blur room to spread: a frame 200 wide with rx = 12 needs a shadow 224
  // wide.
  if (!s.shadow.Allocate(n + 2 * rx, m + 2 * ry)) return false;
  for (int y = 0; y < s.shadow.height(); ++y) {
    uint32_t* row = s.shadow.Row(y);
    std::fill(row, row + s.shadow.width(), bg);
  }
  for (int y = 0; y < m; ++y) {
    const uint32_t* src = s.framed.RowFromTop(y);
    uint32_t* dst = s.shadow.RowFromTop(y + ry) + rx;
    for (int x = 0; x < n; ++x) {
      if (src[x] >> 24) dst[x] = 0;
    }
  }
  GaussianBlur(s.shadow, v.blur_level, rx, ry);
  s.shadow_key = key;
  return true;
}

// Copies `part` onto `canvas` with its top-left corner at (x0, y0) (top-down), clipped;
// with `opaque_only` only pixels whose alpha is not 0.
void Place(ImageBuffer& canvas, const ImageBuffer& part, int x0, int y0, bool opaque_only) {
  int xa = std::max(0, x0), xb = std::min(canvas.width(), x0 + part.width());
  // Without this return a part lying wholly beside the canvas would make xb - xa negative, which
  // turns into a huge byte count in the memcpy.
  if (xa >= xb) return;
  for (int y = std::max(0, y0); y < std::min(canvas.height(), y0 + part.height()); ++y) {
    // Shifted by x0 so that one canvas column indexes both rows: with x0 = -5, canvas column 0
    // reads column 5 of the part.
    const uint32_t* src = part.RowFromTop(y - y0) - x0;
    uint32_t* dst = canvas.RowFromTop(y);
    if (!opaque_only) {
      std::memcpy(dst + xa, src + xa, static_cast<size_t>(xb - xa) * 4);
      continue;
    }
    for (int x = xa; x < xb; ++x) {
      if (src[x] >> 24) dst[x] = src[x];
    }
  }
}

void Fill(ImageBuffer& image, uint32_t word) {
  auto* p = reinterpret_cast<uint32_t*>(image.data());
  std::fill(p, p + static_cast<size_t>(image.width()) * image.height(), word);
}

// The JPEG size of `image` at `quality` and what a browser would show of it.
int MeasureJpeg(const ImageBuffer& image, int quality, ImageBuffer& decoded) {
  // One byte per pixel plus a reserve is just a starting size; EncodeJpegMemory enlarges the block
  // if the JPEG needs more.
  std::vector<uint8_t> block(static_cast<size_t>(image.width()) * image.height() + 10000);
  int bytes = EncodeJpegMemory(image, block, quality);
  if (bytes <= 0) return bytes;
  Result<ImageBuffer> back = DecodeJpeg(std::span<const uint8_t>(block.data(), bytes));
  // When decoding fails `decoded` stays as it was and the byte count is still returned, so the
  // caller has to compare sizes before using the pixels.
  if (back.ok()) decoded = std::move(back.value());
  return bytes;
}

// Finds the smallest rectangle around the pixels whose whole word, top byte included, differs from
// `bg`.
PixelRect FindTrim(const ImageBuffer& image, uint32_t bg) {
  int x0 = image.width(), x1 = -1, y0 = image.height(), y1 = -1;
  for (int y = 0; y < image.height(); ++y) {
    const uint32_t* row = image.RowFromTop(y);
    int first = 0;
    while (first < image.width() && row[first] == bg) ++first;
    // Skipping blank rows also guarantees that the backward scan below stops, at `first` at the
    // latest.
    if (first == image.width()) continue;
    int last = image.width() - 1;
    while (row[last] == bg) --last;
    x0 = std::min(x0, first);
    x1 = std::max(x1, last);
    y0 = std::min(y0, y);
    y1 = y;
  }
  // Nothing but background (only a blank source does this): one column, full height.
  if (x1 < 0) return {0, 0, 1, image.height()};
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

}  // namespace

uint32_t BackgroundPixelWord(const EffectValues& v) {
  return SwapRedBlue(v.background_color) & 0x00FFFFFFu;
}

// The rectangle must lie within the image, as nothing is clipped here. When memory runs out the
// result is an empty buffer, which callers have to test for.
ImageBuffer CutOut(const ImageBuffer& image, const PixelRect& rect) {
  ImageBuffer out;
  if (!out.Allocate(rect.width, rect.height)) return out;
  for (int y = 0; y < rect.height; ++y) {
    std::memcpy(out.RowFromTop(y), image.RowFromTop(rect.y + y) + rect.x,
                static_cast<size_t>(rect.width) * 4);
  }
  return out;
}

// `previous` is used up: buffers that fit are moved out of it, so it is no longer a complete state
// afterwards, even when this returns false.
bool RenderEffects(EffectState& s, EffectState* previous) {
  const EffectValues& v = s.values;
  uint32_t bg = BackgroundPixelWord(v);

  // 1. Working copy.
  if (previous && previous->working.width() == s.resized.width() &&
      previous->working.height() == s.resized.height()) {
    // Equal dimensions make the old buffer the right size for the copy. `resized` itself stays
    // unchanged, so it can be rendered again with other settings.
    s.working = std::move(previous->working);
    std::memcpy(s.working.data(), s.resized.data(), s.resized.allocated_bytes());
  } else {
    s.working = s.resized.Clone();
    if (s.working.empty()) return false;
  }
  // 2., 3. Colour.
  if (v.mono_enabled) ApplyMonochrome(s.working, v.mono_hue);
  if (v.light_enabled) ApplyBrightnessContrast(s.working, v.brightness, v.contrast);
  // 4. The bands of Best Fit & Fill.
  if (v.resize_mode == static_cast<int32_t>(ResizeMode::kBestFitAndFill)) {
    uint32_t band = (SwapRedBlue(v.border_color) & 0x00FFFFFFu) | 0xFE000000u;
    if (s.fitted_width < 1 || s.fitted_height < 1 || s.fitted_width > s.working.width() ||
        s.fitted_height > s.working.height()) {
      return false;
    }
    FillBox(s.working, s.fitted_width, s.fitted_height, band);
  }
  // 5. Frame.
  if (!MakeFrame(s, previous)) return false;
  int n = s.framed.width(), m = s.framed.height();
  // 6. Shadow.
  int cw = n, ch = m, t = 0;
  if (v.shadow_enabled) {
    if (!MakeShadow(s, previous, bg)) return false;
    t = v.shadow_shift;
    // Room for the shift on both sides keeps the frame centred. A shadow 224 x 174 with t = -8
    // gives a canvas of 240 x 190 and puts the shadow at (0, 16); t = 8 puts it at (16, 16). The
    // sign chooses left or right, while the shadow drops downwards either way.
    cw = s.shadow.width() + 2 * std::abs(t);
    ch = s.shadow.height() + 2 * std::abs(t);
  } else {
    // Cleared together with its key, so that a later rendering can't take over a shadow that
    // doesn't belong to this state.
    s.shadow = ImageBuffer();
    s.shadow_key = {};
    s.shadow_rx = s.shadow_ry = 0;
  }
  // 7. Composite.
  if (!s.composite.Allocate(cw, ch)) return false;
  Fill(s.composite, bg);
  if (v.shadow_enabled) {
    int sx = (cw - s.shadow.width()) / 2 + t;
    int sy = (ch - s.shadow.height()) / 2 + std::abs(t);
    Place(s.composite, s.shadow, sx, sy, false);
  }
  // Drawn after the shadow and without its transparent pixels, so the shadow shows through at the
  // rounded corners.
  Place(s.composite, s.framed, (cw - n) / 2, (ch - m) / 2, true);
  // 8. Trim.
  s.trimmed = FindTrim(s.composite, bg);
  // 9. JPEG preview.
  s.jpeg_bytes = -1;
  // The trim is fixed before this step because JPEG losses can change background words next to the
  // picture. A failed encode doesn't fail the rendering: `jpeg_bytes` keeps the code and the
  // composite stays as it was.
  if (s.jpeg_preview) {
    ImageBuffer cut = CutOut(s.composite, s.trimmed);
    if (cut.empty()) return false;
    ImageBuffer decoded;
    s.jpeg_bytes = MeasureJpeg(cut, s.jpeg_quality, decoded);
    if (s.jpeg_bytes > 0 && decoded.width() == cut.width() && decoded.height() == cut.height()) {
      for (int y = 0; y < cut.height(); ++y) {
        auto* dst =
            reinterpret_cast<uint8_t*>(s.composite.RowFromTop(s.trimmed.y + y) + s.trimmed.x);
        const auto* src = reinterpret_cast<const uint8_t*>(decoded.RowFromTop(y));
        for (int x = 0; x < cut.width(); ++x) {
          std::memcpy(dst + 4 * x, src + 4 * x, 3);  // alpha stays
        }
      }
    }
  }
  // 10. Preview canvas.
  int pw = std::max(s.preview_width, 1), ph = std::max(s.preview_height, 1);
  if (previous && previous->preview.width() == pw && previous->preview.height() == ph) {
    s.preview = std::move(previous->preview);
  } else if (!s.preview.Allocate(pw, ph)) {
    return false;
  }
  Fill(s.preview, bg);
  // Centred, and cropped on both sides when larger than the canvas: a composite 500 wide on a
  // preview 400 wide starts at -50.
  Place(s.preview, s.composite, (pw - cw) / 2, (ph - ch) / 2, false);
  return true;
}

EffectState MakeEffectState(const EffectValues& values, int jpeg_quality) {
  EffectState s;
  s.values = values;
  // Values from files steer buffer sizes: keep them to sizes a thumbnail can have, and keep
  // damaged floats from reaching float-to-int conversions.
  EffectValues& v = s.values;
  v.thumb_width = std::clamp(v.thumb_width, 1, kMaxThumbnailSide);
  v.thumb_height = std::clamp(v.thumb_height, 1, kMaxThumbnailSide);
  v.border_width = std::clamp(v.border_width, 0, kMaxThumbnailSide);
  v.corner_radius = std::clamp(v.corner_radius, 0, kMaxThumbnailSide);
  v.shadow_shift = std::clamp(v.shadow_shift, -kMaxThumbnailSide, kMaxThumbnailSide);
  v.brightness = std::clamp(v.brightness, -255, 255);
  // Tested before the clamp, because std::clamp hands a NaN back unchanged.
  if (!std::isfinite(v.contrast)) v.contrast = 1.0f;
  v.contrast = std::clamp(v.contrast, -100.0f, 100.0f);
  if (!std::isfinite(v.blur_level) || v.blur_level < 0) v.blur_level = 0;
  v.blur_level = std::min(v.blur_level, 1000.0f);
  v.mono_hue = std::clamp(v.mono_hue, 0, 360);
  s.jpeg_quality = std::clamp(jpeg_quality, 0, 100);
  return s;
}

}  // namespace tamo
