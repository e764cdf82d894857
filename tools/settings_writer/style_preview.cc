/*
 * Paints a small picture of a gallery page in memory and saves it as a JPEG. The page colour goes
 * down first, then the navigation bars, whose returned heights narrow the band between `top` and
 * `bottom`; the gallery type divides that band into thumbnail cells and, except for the table, one
 * large image area. Later drawing overwrites earlier drawing, so the order matters. A sample
 * picture that fails ends the run before anything is encoded, while a button that fails is left
 * out.
 */
#include "style_preview.h"

#include <algorithm>
#include <cstdlib>

#include "document/fixed_text.h"
#include "imaging/decode/image_loader.h"
#include "imaging/effects/make_thumbnail.h"
#include "imaging/encode/jpeg_encoder.h"

namespace tamo::tools {
namespace {

struct Rect {
  int x, y, w, h;
};

// Clips to the canvas, so a rectangle may hang over an edge: {-2, 0, 5, 1} writes columns 0 to 2.
// `pixel` is stored as given, without the alpha that Draw forces.
void Fill(ImageBuffer& canvas, Rect r, uint32_t pixel) {
  for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, canvas.height()); ++y) {
    uint32_t* row = canvas.RowFromTop(y);
    for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, canvas.width()); ++x) row[x] = pixel;
  }
}

// Draws `part` with its top-left corner at (x, y); pixels with alpha 0 are left out when
// `keyed` (button GIFs), all pixels are opaque otherwise.
void Draw(ImageBuffer& canvas, const ImageBuffer& part, int x, int y, bool keyed) {
  for (int py = 0; py < part.height(); ++py) {
    int cy = y + py;
    if (cy < 0 || cy >= canvas.height()) continue;
    const uint32_t* src = part.RowFromTop(py);
    uint32_t* dst = canvas.RowFromTop(cy);
    for (int px = 0; px < part.width(); ++px) {
      int cx = x + px;
      if (cx < 0 || cx >= canvas.width()) continue;
      // Must test the source pixel, since the OR below makes whatever is written opaque.
      if (keyed && (src[px] >> 24) == 0) continue;
      dst[cx] = src[px] | 0xFF000000u;
    }
  }
}

// `picture` resampled to fit a w x h box, keeping its aspect ratio.
ImageBuffer Fit(const ImageBuffer& picture, int w, int h, const ResamplerLibrary& resampler) {
  ImageBuffer out;
  // The smaller ratio keeps both sides inside the box: 256x32 into 64x16 takes min(0.25, 0.5) and
  // gives 64x8. Ratios above 1 are not capped, so small pictures are enlarged.
  double scale =
      std::min(static_cast<double>(w) / picture.width(), static_cast<double>(h) / picture.height());
  int fw = std::max(1, static_cast<int>(picture.width() * scale));
  int fh = std::max(1, static_cast<int>(picture.height() * scale));
  // An empty buffer signals failure; callers test for it with empty().
  if (!out.Allocate(fw, fh) || resampler.Resample(picture, out) != 0) return ImageBuffer();
  return out;
}

Result<ImageBuffer> Thumbnail(const EffectSettings& style, const std::string& picture_path,
                              int box_w, int box_h, const ResamplerLibrary& resampler) {
  LoadOptions options;
  options.mode = LoadMode::kOpaque;
  LoadInfo info;
  auto picture = LoadImage(picture_path, options, &info);
  if (!picture.ok()) return picture.error();
  // The style's box, scaled into the mock-up's cell.
  EffectSettings s = style;
  // Capped at 1, so a style box smaller than the cell keeps its size. A 190x100 box in a 95x96
  // cell gets 0.5 and becomes 95x50.
  double scale = std::min(1.0, std::min(static_cast<double>(box_w) / s.normal.thumb_width,
                                        static_cast<double>(box_h) / s.normal.thumb_height));
  s.normal.thumb_width = std::max(8, static_cast<int>(s.normal.thumb_width * scale));
  s.normal.thumb_height = std::max(8, static_cast<int>(s.normal.thumb_height * scale));
  ThumbnailRequest request;
  request.want_pixels = true;
  ThumbnailResult r = MakeThumbnailFromPicture(s, resampler, request, *picture, info.source_width,
                                               info.source_height);
  if (r.pixels.empty()) return Error{picture_path + ": " + r.error};
  return std::move(r.pixels);
}

// The navigation bar of the index pages centred at row `y`; its height.
int DrawNavigation(ImageBuffer& canvas, const NavigationSetup& nav, uint32_t link_pixel, int y,
                   const ResamplerLibrary& resampler) {
  if (nav.bits & kNavigationTextOnly) {
    // Text links: short strokes in the link colour.
    for (int i = 0; i < 5; ++i)
      Fill(canvas, {canvas.width() / 2 - 70 + i * 30, y + 6, 22, 3}, link_pixel);
    return 12;
  }
  // Collected before drawing, because centring needs the total width.
  std::vector<ImageBuffer> buttons;
  int total = 0;
  for (int b : {kButtonFirst, kButtonPrevious, kButtonUp, kButtonNext, kButtonLast}) {
    if (!nav.enabled[b]) continue;
    auto image = LoadImage(std::string(TextOf(nav.image[b])));
    if (!image.ok()) continue;
    // Buttons over 16 rows are shrunk, so the bar never outgrows the 16 rows set aside for it at
    // the page bottom.
    ImageBuffer small = image->height() > 16 ? Fit(*image, 64, 16, resampler) : std::move(*image);
    if (small.empty()) continue;
    // The gap counts after the last button too: widths 20 and 30 total 58, so x starts at 131 on a
    // 320 wide canvas.
    total += small.width() + 4;
    buttons.push_back(std::move(small));
  }
  int x = (canvas.width() - total) / 2;
  int height = 0;
  for (const ImageBuffer& b : buttons) {
    Draw(canvas, b, x, y, true);
    x += b.width() + 4;
    height = std::max(height, b.height());
  }
  return height;
}

}  // namespace

Status WriteStylePreview(const GalleryDocument& doc, const std::vector<std::string>& pictures,
                         const ResamplerLibrary& resampler, const std::string& path) {
  const GalleryLayout& layout = doc.workspace().layout();
  const ImageSettings& image = doc.image_settings();
  uint32_t link = 0x0000FF;
  std::string_view link_text = TextOf(doc.workspace().advanced().index_colors[kLinkColor]);
  // Expects '#' and six hex digits; another length keeps the blue default. The digits already have
  // red in the high byte, so this colour skips the SwapRedBlue that the layout colours need.
  if (link_text.size() == 7)
    link =
        static_cast<uint32_t>(std::strtoul(std::string(link_text.substr(1)).c_str(), nullptr, 16));
  ImageBuffer canvas;
  if (!canvas.Allocate(kPreviewWidth, kPreviewHeight)) return Error{"out of memory"};
  Fill(canvas, {0, 0, kPreviewWidth, kPreviewHeight}, SwapRedBlue(layout.background_color));
  int top = 8;
  int placement = layout.navigation.placement;
  bool nav_top = placement == kPlacementTop || placement == kPlacementTopAndBottom ||
                 placement == kPlacementAround;
  bool nav_bottom = placement == kPlacementBottom || placement == kPlacementTopAndBottom;
  if (nav_top) top += DrawNavigation(canvas, layout.navigation, link, top, resampler) + 6;
  int bottom = kPreviewHeight - 8;
  // The height is known only after drawing, so the bar starts 16 rows above `bottom`. With 16 row
  // buttons, `bottom` then moves from 212 to 190.
  if (nav_bottom)
    bottom -= DrawNavigation(canvas, layout.navigation, link, bottom - 16, resampler) + 6;

  EffectSettings effects = doc.effects().Snapshot();
  std::vector<Rect> cells;
  // Stays zero wide for the table, which makes the image page step below skip itself.
  Rect large{0, 0, 0, 0};
  const int type = layout.gallery_type;
  if (type == kGalleryTable) {
    int cw = (kPreviewWidth - 16) / 3, ch = (bottom - top) / 2;
    for (int r = 0; r < 2; ++r) {
      for (int c = 0; c < 3; ++c) cells.push_back({8 + c * cw, top + r * ch, cw, ch});
    }
  } else if (type == kGalleryLeftFrame) {
    int ch = (bottom - top) / 3;
    for (int r = 0; r < 3; ++r) cells.push_back({6, top + r * ch, 84, ch});
    large = {96, top, kPreviewWidth - 104, bottom - top};
  } else {
    int cw = (kPreviewWidth - 16) / 4, ch = 62;
    // Types other than table and left frame all land here, and only the top frame puts the strip
    // first. Without bars the others get the strip at row 150 and a large area 138 high above it.
    int row_y = type == kGalleryTopFrame ? top : bottom - ch;
    for (int c = 0; c < 4; ++c) cells.push_back({8 + c * cw, row_y, cw, ch});
    large = type == kGalleryTopFrame
                ? Rect{8, top + ch + 4, kPreviewWidth - 16, bottom - top - ch - 4}
                : Rect{8, top, kPreviewWidth - 16, bottom - top - ch - 4};
  }
  // Pictures repeat when there are fewer than cells: with two, cell 3 takes index 1. The modulo is
  // why `pictures` must not be empty.
  for (size_t i = 0; i < cells.size(); ++i) {
    const Rect& cell = cells[i];
    auto thumb =
        Thumbnail(effects, pictures[i % pictures.size()], cell.w - 6, cell.h - 6, resampler);
    if (!thumb.ok()) return thumb.error();
    Draw(canvas, *thumb, cell.x + (cell.w - thumb->width()) / 2,
         cell.y + (cell.h - thumb->height()) / 2, false);
  }
  if (large.w > 0) {
    // The frame's image page, in the image pages' own colours.
    if (image.use_background_color) Fill(canvas, large, SwapRedBlue(image.background_color));
    auto picture = LoadImage(pictures[0]);
    if (!picture.ok()) return picture.error();
    int border = image.draw_border ? std::clamp(image.border_width, 1, 4) : 0;
    // Leaves 8 pixels plus the border on each side: a 216 wide area with border 2 offers 196.
    ImageBuffer fitted =
        Fit(*picture, large.w - 16 - 2 * border, large.h - 16 - 2 * border, resampler);
    if (fitted.empty()) return Error{"cannot resample " + pictures[0]};
    int x = large.x + (large.w - fitted.width()) / 2, y = large.y + (large.h - fitted.height()) / 2;
    if (border) {
      // A solid block rather than an outline, so it has to come before the picture that covers its
      // middle.
      Fill(canvas,
           {x - border, y - border, fitted.width() + 2 * border, fitted.height() + 2 * border},
           SwapRedBlue(image.border_color));
    }
    Draw(canvas, fitted, x, y, false);
  }
  std::string error;
  if (EncodeJpegFile(path, canvas, 90, &error) <= 0) return Error{path + ": " + error};
  return Status::Ok();
}

}  // namespace tamo::tools
