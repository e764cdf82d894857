/*
 * Renders text overlays with real fonts and checks the resulting pixels, then checks when a
 * picture counts as needing a rebuild. TextRenderer turns a font and a string into a coverage
 * mask, PrepareOverlays draws in advance what is the same for all pictures, and ApplyOverlays
 * blends the result onto one picture. Texts with tags are expanded per picture instead, and the
 * expansion is remembered in a cache handed to PrepareOverlays. OverlayNeedsRebuild later expands
 * again and compares with that cache, so a picture has to be applied before its answer means
 * anything.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "imaging/overlay/overlays.h"
#include "imaging/overlay/text_renderer.h"

namespace tamo {
namespace {

ImageBuffer Solid(int w, int h, uint32_t word) {
  ImageBuffer img;
  EXPECT_TRUE(img.Allocate(w, h));
  for (int y = 0; y < h; ++y) std::fill(img.Row(y), img.Row(y) + w, word);
  return img;
}

// Bounding box (rows from the top) of pixels that differ from `word`.
struct Box {
  // The box starts inside out, so the first differing pixel sets all four sides. If nothing
  // differs, x1 stays -1, which the tests use as the sign of an untouched picture.
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};
Box Changed(const ImageBuffer& img, uint32_t word) {
  Box b;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.RowFromTop(y)[x] != word) {
        b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
        b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
      }
  return b;
}

TEST(TextRendererTest, ArialIsMatchedAndMeasuredAsOneLine) {
  TextRenderer r;
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_TRUE(r.error().empty());
  FontDescription font = DefaultTextOverlay().font;
  // The exact name ties this test to a machine where fontconfig substitutes Liberation Sans for
  // Arial; the size limits below were chosen for that face.
  EXPECT_EQ(r.MatchedFamily(font), "Liberation Sans");
  TextMask m = r.Draw(font, "Hamburg 2024", 0, 0);
  // A 19-pixel character height gives a cell of ascent + descent of about 21-22 pixels.
  EXPECT_GE(m.height, 20);
  EXPECT_LE(m.height, 23);
  EXPECT_GT(m.width, 80);
  TextMask broken = r.Draw(font, "Hamburg\n2024", 0, 0);
  EXPECT_EQ(broken.height, m.height) << "line breaks are not interpreted";
  TextMask margins = r.Draw(font, "Hamburg 2024", 2, 3);
  // Margins count on both sides: 2 adds 4 to the width and 3 adds 6 to the height.
  EXPECT_EQ(margins.width, m.width + 4);
  EXPECT_EQ(margins.height, m.height + 6);
  // Margins alone make no mask: an empty text stays at width 0 even with margins of 2.
  EXPECT_EQ(r.Draw(font, "", 2, 2).width, 0);
}

TEST(TextRendererTest, WeightItalicAndQualityChangeTheDrawing) {
  TextRenderer r;
  // The default overlay font serves as the bold sample, so this test also relies on its weight
  // being well above 400.
  FontDescription bold = DefaultTextOverlay().font;
  FontDescription normal = bold;
  normal.weight = 400;
  const char* text = "Weight and style";
  TextMask b = r.Draw(bold, text, 0, 0), n = r.Draw(normal, text, 0, 0);
  EXPECT_GT(b.width, n.width);
  auto ink = [](const TextMask& m) {
    long s = 0;
    for (uint8_t v : m.coverage) s += v;
    return s;
  };
  // The sum of coverage must grow by more than a tenth, so that a bold face which is merely wider,
  // without heavier strokes, is less likely to pass.
  EXPECT_GT(ink(b), ink(n) * 11 / 10);
  FontDescription italic = normal;
  italic.italic = 1;
  EXPECT_NE(r.Draw(italic, text, 0, 0).coverage, n.coverage);

  auto grey_levels = [](const TextMask& m) {
    // Only values from 1 to 254 count, since 0 and 255 also occur in a drawing without
    // anti-aliasing.
    return std::count_if(m.coverage.begin(), m.coverage.end(),
                         [](uint8_t v) { return v != 0 && v != 255; });
  };
  EXPECT_GT(grey_levels(n), 20) << "quality 4 is anti-aliased";
  FontDescription draft = normal;
  draft.quality = 1;
  TextMask d = r.Draw(draft, text, 0, 0);
  EXPECT_EQ(grey_levels(d), 0) << "quality 1 draws whole pixels";
  EXPECT_GT(ink(d), 0);
  FontDescription big = normal;
  big.height = -40;
  // Height -40 is slightly more than twice the default -19, so the cell should about double; the 4
  // pixels allow for rounding. A normal height of 21 demands more than 38.
  EXPECT_GT(r.Draw(big, text, 0, 0).height, 2 * n.height - 4);
}

TEST(OverlayRenderTest, DefaultTextOverlayOnAFullSizeImage) {
  TextRenderer r;
  OverlayList list;
  OverlayObject o = DefaultTextOverlay();
  SetOverlayText(o, "Lake at dawn");
  list.objects() = {o};
  // Passing the picture size here is what lets the full-width strip be rendered in advance; its
  // height depends on the font and is therefore read back below instead of being fixed.
  PreparedOverlays prepared = PrepareOverlays(list, 0, 480, 360, nullptr, r, nullptr);
  ASSERT_EQ(prepared.items.size(), 1u);
  EXPECT_FALSE(prepared.items[0].per_picture) << "no tags, known width: rendered once";
  const uint32_t grey = 0xFF808080u;
  ImageBuffer img = Solid(480, 360, grey);
  EXPECT_TRUE(ApplyOverlays(img, -1, prepared, nullptr, r).ok());
  int strip_h = prepared.items[0].background.height();
  EXPECT_EQ(prepared.items[0].background.width(), 480);

  Box b = Changed(img, grey);
  EXPECT_EQ(b.x0, 0);
  EXPECT_EQ(b.x1, 479) << "the strip spans the whole width";
  EXPECT_EQ(b.y1, 360 - 10 - 1) << "its bottom 10 pixels above the picture's";
  EXPECT_EQ(b.y0, 360 - 10 - strip_h);
  // 30 % black over grey 128: trunc(0.7 * 128) = 89 (alpha 76 of 255 gives 89 too).
  EXPECT_EQ(img.RowFromTop(b.y0)[0], 0xFF595959u);
  EXPECT_EQ(img.RowFromTop(b.y0)[479], 0xFF595959u);
  // White text, centred horizontally.
  Box white{};
  for (int y = b.y0; y <= b.y1; ++y)
    for (int x = 0; x < 480; ++x)
      if ((img.RowFromTop(y)[x] & 0xFF) == 0xFF) {
        white.x0 = std::min(white.x0, x), white.x1 = std::max(white.x1, x);
      }
  ASSERT_GE(white.x1, 0);
  // On columns 0 to 479 the first and last column of a centred text add up to 479. The tolerance
  // of 6 lets the text sit up to 3 pixels off centre, as the blank space beside the outer glyphs
  // need not be equal.
  EXPECT_NEAR(white.x0 + white.x1, 479, 6);
  EXPECT_EQ(img.RowFromTop(0)[0], grey);
}

TEST(OverlayRenderTest, OpacityZeroAndFull) {
  // The picture's alpha is 0x7F rather than 0xFF so that a blend which overwrites alpha shows up
  // in the expected words.
  ImageBuffer img = Solid(4, 1, 0x7F102030u);
  ImageBuffer part = Solid(4, 1, 0);
  uint32_t words[4] = {0x00FFFFFFu, 0xFFFFFFFFu, 0x80FFFFFFu, 0xFF000000u};
  for (int x = 0; x < 4; ++x) part.Row(0)[x] = words[x];
  BlendOnto(img, part, 0, 0);
  EXPECT_EQ(img.Row(0)[0], 0x7F102030u) << "alpha 0 leaves the picture";
  EXPECT_EQ(img.Row(0)[1], 0x7FFFFFFFu) << "full cover replaces the colour, keeps alpha";
  // trunc(128/255 * 255 + 127/255 * 0x30) = 128 + 23.
  EXPECT_EQ(img.Row(0)[2] & 0xFF, 128u + 0x30 * 127 / 255);
  EXPECT_EQ(img.Row(0)[3], 0x7F000000u);

  TextRenderer r;
  OverlayObject o = DefaultTextOverlay();
  SetOverlayText(o, "invisible");
  o.opacity = 0;
  o.background_opacity = 0;
  OverlayList list;
  list.objects() = {o};
  PreparedOverlays prepared = PrepareOverlays(list, 0, 200, 100, nullptr, r, nullptr);
  ImageBuffer pic = Solid(200, 100, 0xFF336699u);
  ASSERT_TRUE(ApplyOverlays(pic, -1, prepared, nullptr, r).ok());
  EXPECT_EQ(Changed(pic, 0xFF336699u).x1, -1);
  // Opacity 100: text pixels fully covered by the glyphs take the text colour exactly.
  list.objects()[0].opacity = 100;
  // The text colour holds red in its low byte, whereas picture words hold it in bits 16 to 23, so
  // 0x0000FF has to come out as 0xFFFF0000.
  list.objects()[0].text_color = 0x0000FF;  // red
  list.objects()[0].flags = 0;
  // Preparing again is required, because the earlier result was rendered from the old opacity and
  // colour. The picture can be reused since the first pass left it unchanged.
  prepared = PrepareOverlays(list, 0, 200, 100, nullptr, r, nullptr);
  ASSERT_TRUE(ApplyOverlays(pic, -1, prepared, nullptr, r).ok());
  long pure_red = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) pure_red += pic.Row(y)[x] == 0xFFFF0000u;
  EXPECT_GT(pure_red, 30);
}

// Tags stand for a build's per-picture values: the expander replaces %title% by the title of
// the picture whose tags are "set".
struct FakeTags {
  std::map<int, std::string> titles;
  int current = 0;
  TextExpander Expander() {
    // The lambda keeps a pointer to this object and reads titles and current when it is called.
    // The FakeTags must therefore outlive every expander made from it, and later changes to its
    // fields take effect without making a new one.
    return [this](std::string_view s) {
      std::string out(s);
      size_t at = out.find("%title%");
      if (at != std::string::npos) out.replace(at, 7, titles[current]);
      return out;
    };
  }
};

TEST(OverlayRenderTest, NeedsRebuildFollowsTheExpansionOfEachPicture) {
  TextRenderer r;
  OverlayList list;
  OverlayObject tagged = DefaultTextOverlay();
  SetOverlayText(tagged, "Photo: %title%");
  OverlayObject fixed = DefaultTextOverlay();
  SetOverlayText(fixed, "(c) Tamo");
  list.objects() = {fixed, tagged};
  FakeTags tags{{{0, "Lake"}, {1, "Hill"}}, 0};
  TextExpander expand = tags.Expander();
  OverlayExpansionCache cache;
  EXPECT_FALSE(OverlayNeedsRebuild(list, 0, cache, expand)) << "no cache yet";

  // The picture count of 2 gives the cache room for indexes 0 and 1; ApplyOverlays fills them as
  // each picture is drawn.
  PreparedOverlays prepared = PrepareOverlays(list, 2, 480, 360, expand, r, &cache);
  EXPECT_EQ(prepared.per_picture_texts, 1);
  EXPECT_FALSE(prepared.items[0].per_picture);
  EXPECT_TRUE(prepared.items[1].per_picture);
  for (int i = 0; i < 2; ++i) {
    // The expander learns which picture is meant only through current, so it must be set to the
    // same index that is passed on.
    tags.current = i;
    ImageBuffer img = Solid(480, 360, 0xFF000000u);
    ASSERT_TRUE(ApplyOverlays(img, i, prepared, expand, r).ok());
  }
  // The cache is a separate object and keeps its expansions after the prepared overlays are
  // released, as the checks below need.
  ReleaseOverlays(prepared);

  for (int i = 0; i < 2; ++i) {
    tags.current = i;
    EXPECT_FALSE(OverlayNeedsRebuild(list, i, cache, expand)) << i;
  }
  // Only picture 1 expands differently now, to "Photo: Hill at night" against the cached "Photo:
  // Hill"; picture 0 must stay current.
  tags.titles[1] = "Hill at night";
  tags.current = 1;
  EXPECT_TRUE(OverlayNeedsRebuild(list, 1, cache, expand));
  tags.current = 0;
  EXPECT_FALSE(OverlayNeedsRebuild(list, 0, cache, expand));
  EXPECT_TRUE(OverlayNeedsRebuild(list, 2, cache, expand)) << "a picture beyond the cache";
}

TEST(OverlayRenderTest, MissingCacheIsReportedAndDrawingGoesOn) {
  TextRenderer r;
  OverlayList list;
  OverlayObject tagged = DefaultTextOverlay();
  SetOverlayText(tagged, "%title%");
  list.objects() = {tagged};
  FakeTags tags{{{0, "Lake"}}, 0};
  // Zero width and height leave the picture size unknown until ApplyOverlays, and the null cache
  // leaves no place to record the expanded tag.
  PreparedOverlays prepared = PrepareOverlays(list, 0, 0, 0, tags.Expander(), r, nullptr);
  ImageBuffer img = Solid(300, 200, 0xFF000000u);
  Status s = ApplyOverlays(img, 0, prepared, tags.Expander(), r);
  EXPECT_FALSE(s.ok());
  EXPECT_EQ(s.message(), kWrongInitializationText);
  EXPECT_GE(Changed(img, 0xFF000000u).x1, 0) << "the text is drawn anyway";
  ImageBuffer preview = Solid(300, 200, 0xFF000000u);
  // Index -1 stands for a preview, which records no expansion, so the same prepared overlays
  // succeed without a cache.
  EXPECT_TRUE(ApplyOverlays(preview, -1, prepared, tags.Expander(), r).ok());
}

}  // namespace
}  // namespace tamo
