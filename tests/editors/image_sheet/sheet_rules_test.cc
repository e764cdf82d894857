// The image settings sheet's rules without widgets: the size edit pair, the enabling by the
// thumbnail link target, the slider and clamps, the preview geometry and texts, and the
// build values.
#include <gtest/gtest.h>

#include "document/advanced_settings.h"
#include "editors/image_sheet/rules/build_values.h"
#include "editors/image_sheet/rules/preview_layout.h"
#include "editors/image_sheet/rules/sheet_edits.h"

namespace tamo {
namespace {

// Starts from all zeros and fills in what the rules read, so paths are empty and flags not named
// here are off. The defaults are a 480 x 360 best fit at quality 80, with a one-pixel border and
// the background colour in use.
ImageSettings Settings(int type = kResizeBestFit, int w = 480, int h = 360) {
  ImageSettings s{};
  s.width = w;
  s.height = h;
  s.quality = 80;
  s.resize_type = type;
  s.draw_border = 1;
  s.border_width = 1;
  s.use_background_color = 1;
  return s;
}

// Ten is the smallest side accepted. One bad side rejects the pair: 640 x 9 leaves 480 x 360
// stored, and the valid 640 is lost too. An unchanged pair has a result of its own, so a caller
// can tell it from a real edit.
TEST(SizeEdits, BothSidesAreTakenOrNeither) {
  struct Case {
    int w, h;
    SizeEditResult result;
    int stored_w, stored_h;
  } cases[] = {
      {5, 360, SizeEditResult::kReset, 480, 360},
      {640, 9, SizeEditResult::kReset, 480, 360},
      {0, 0, SizeEditResult::kReset, 480, 360},
      {-20, 500, SizeEditResult::kReset, 480, 360},
      {480, 360, SizeEditResult::kUnchanged, 480, 360},
      {10, 10, SizeEditResult::kStored, 10, 10},
      {800, 360, SizeEditResult::kStored, 800, 360},
  };
  for (const Case& c : cases) {
    ImageSettings s = Settings();
    EXPECT_EQ(ApplySizeEdits(s, c.w, c.h), c.result) << c.w << "x" << c.h;
    EXPECT_EQ(s.width, c.stored_w) << c.w << "x" << c.h;
    EXPECT_EQ(s.height, c.stored_h) << c.w << "x" << c.h;
  }
}

// Image controls stay on for links to the image page or the image, page controls just for the
// image page, and navigation throughout. no_image_pages is therefore true for every target but
// kLinkImagePage, even where the image controls still work.
TEST(SheetEnabling, FollowsTheThumbnailLinkTarget) {
  struct Case {
    int target;
    bool image, page, no_pages;
    const char* note;
  } cases[] = {
      {kLinkImagePage, true, true, false, ""},
      {kLinkImage, true, false, true,
       "Note: Image page controls are disabled because thumbnail links to \"Image\""},
      {kLinkOriginalImage, false, false, true,
       "Note: All controls are disabled because thumbnail links to \"Original Image\""},
      {kLinkCustom, false, false, true,
       "Note: All controls are disabled because thumbnail links to \"Custom URL\""},
      {kLinkNothing, false, false, true,
       "Note: All controls are disabled because thumbnail links to \"Nothing\""},
  };
  for (const Case& c : cases) {
    const SheetEnabling e = EnablingForLinkTarget(c.target);
    EXPECT_EQ(e.image_controls, c.image) << c.target;
    EXPECT_EQ(e.page_controls, c.page) << c.target;
    EXPECT_TRUE(e.navigation) << c.target;
    EXPECT_EQ(e.no_image_pages, c.no_pages) << c.target;
    EXPECT_EQ(e.note, c.note) << c.target;
  }
}

TEST(SheetEdits, SizeEditsFollowTheResizeType) {
  // Indexed by the resize type itself, so the constants must run from 0 in the order none, best
  // fit, fixed width, fixed height.
  const bool width[] = {false, true, true, false}, height[] = {false, true, false, true};
  for (int type = kResizeNone; type <= kResizeFixedHeight; ++type) {
    EXPECT_EQ(WidthEditEnabled(type), width[type]) << type;
    EXPECT_EQ(HeightEditEnabled(type), height[type]) << type;
  }
}

// Both directions clamp to 0 to 100, so 130 becomes 100 whether it comes from the slider or from
// the settings.
TEST(SheetEdits, SliderAndBorderClampBothWays) {
  struct Case {
    int in, quality;
  } cases[] = {{-5, 0}, {0, 0}, {55, 55}, {100, 100}, {130, 100}};
  for (const Case& c : cases) {
    EXPECT_EQ(QualityForSliderPosition(c.in), c.quality) << c.in;
    EXPECT_EQ(SliderPositionForQuality(c.in), c.quality) << c.in;
  }
  // The round trip must be exact for all 101 values; a loss would change the stored quality by
  // merely showing it and reading it back.
  for (int q = 0; q <= 100; ++q) {
    ASSERT_EQ(QualityForSliderPosition(SliderPositionForQuality(q)), q);
  }
  EXPECT_EQ(ClampBorderWidth(-1), 0);
  EXPECT_EQ(ClampBorderWidth(0), 0);
  EXPECT_EQ(ClampBorderWidth(7), 7);
}

TEST(SheetEdits, BackgroundColourAndImageExcludeEachOther) {
  ImageSettings s = Settings();
  SetUseBackgroundImage(s, true);
  EXPECT_EQ(s.use_background_image, 1);
  EXPECT_EQ(s.use_background_color, 0);
  SetUseBackgroundColor(s, true);
  EXPECT_EQ(s.use_background_color, 1);
  EXPECT_EQ(s.use_background_image, 0);
  // Both flags may be off together, but setting one always clears the other.
  SetUseBackgroundColor(s, false);  // clearing one does not tick the other
  EXPECT_EQ(s.use_background_color, 0);
  EXPECT_EQ(s.use_background_image, 0);
}

// A scaled side is rounded and then made even: 1600 x 1200 at width 300 gives 225, kept as 224.
// Unscaled, just the odd column goes, so 1601 x 1201 becomes 1600 x 1201. A fixed side ignores the
// other bound, hence the 10s. Enlarging 100 x 80 into 480 x 360 is limited by the height: 360 x
// 1.25 = 450.
TEST(PreviewLayout, ResultIsTheBuildsFullSizeImage) {
  struct Case {
    const char* name;
    int w, h, type, bw, bh;
    bool resize_small;
    Size result;
  } cases[] = {
      {"landscape", 1600, 1200, kResizeBestFit, 480, 360, false, {480, 360}},
      {"portrait", 1200, 1600, kResizeBestFit, 480, 360, false, {270, 360}},
      {"odd width dropped", 1601, 1201, kResizeNone, 480, 360, false, {1600, 1201}},
      {"small kept", 100, 80, kResizeBestFit, 480, 360, false, {100, 80}},
      {"small enlarged", 100, 80, kResizeBestFit, 480, 360, true, {450, 360}},
      {"fixed width", 1600, 1200, kResizeFixedWidth, 300, 10, false, {300, 224}},
      {"fixed height", 1600, 1200, kResizeFixedHeight, 10, 300, false, {400, 300}},
      {"too small to resize", 3, 1, kResizeBestFit, 480, 360, true, {3, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FullSizeResult(c.w, c.h, Settings(c.type, c.bw, c.bh), c.resize_small), c.result)
        << c.name;
  }
}

TEST(PreviewLayout, FitsTheResultIntoTheAreaAndKeepsTheBorderForHits) {
  ImageSettings s = Settings();
  // 270 x 200 room: r = 1.3333 <= 1.35, so the height decides: 267 -> 266.
  PreviewLayout l = LayOutPreview({480, 360}, 350, 280, s, false, true);
  // Centred in the whole area: (350 - 266) / 2 = 42 and (280 - 200) / 2 = 40. The 270 x 200 room
  // is the area less 40 pixels on each side.
  EXPECT_EQ(l.image, (Rect{42, 40, 266, 200}));
  // The border rectangle surrounds the picture by the border width, here 1, so it starts one pixel
  // earlier and is two larger each way.
  EXPECT_EQ(l.border, (Rect{41, 39, 268, 202}));
  // 266 of 480 columns is 55.4 percent, cut to 55.
  EXPECT_EQ(l.zoom, 55);
  EXPECT_EQ(HitTest(l, 42, 40), PreviewHit::kPicture);
  // Column 41 is the one-pixel strip left of the picture, which begins at 42.
  EXPECT_EQ(HitTest(l, 41, 100), PreviewHit::kBorder);
  EXPECT_EQ(HitTest(l, 10, 10), PreviewHit::kBackground);
  EXPECT_EQ(ZoomText({480, 360}, l.zoom), "(480 x 360) Zoom: 55%");

  // Without image pages there is no border to hit.
  l = LayOutPreview({480, 360}, 350, 280, s, false, false);
  EXPECT_EQ(l.border.width, 0);
  EXPECT_EQ(HitTest(l, 41, 100), PreviewHit::kBackground);

  // A small result is enlarged only with the preference and a resize type.
  EXPECT_EQ(LayOutPreview({100, 80}, 350, 280, s, false, true).zoom, 100);
  // The height of 200 limits the 5:4 picture, and 200 x 1.25 = 250.
  EXPECT_EQ(LayOutPreview({100, 80}, 350, 280, s, true, true).image.width, 250);
  s.resize_type = kResizeNone;
  EXPECT_EQ(LayOutPreview({100, 80}, 350, 280, s, true, true).zoom, 100);
  // A bigger area still stops at the set size.
  s.resize_type = kResizeBestFit;
  EXPECT_EQ(LayOutPreview({480, 360}, 1000, 900, s, false, true).zoom, 100);
  // Too small to fit: shown at its own size.
  EXPECT_EQ(LayOutPreview({3, 1}, 350, 280, s, true, true).image, (Rect{173, 139, 3, 1}));
}

// Zero and negative counts mean that nothing was measured, so the label stays blank instead of
// showing a false size.
TEST(PreviewLayout, FileSizeTextIsEmptyWithoutASize) {
  EXPECT_EQ(FileSizeText(0), "");
  EXPECT_EQ(FileSizeText(-3), "");
  EXPECT_EQ(FileSizeText(25316), "[File size: 25316 bytes]");
}

// The sheet keeps values that are switched off, such as a border width or a path, so the user gets
// them back on ticking the box again. The build must see them as 0 or empty, and that filtering is
// what is checked here.
TEST(BuildValues, TakeOnlyWhatIsInUse) {
  ImageSettings s = Settings(kResizeFixedHeight, 640, 300);
  s.border_width = 4;
  s.draw_border = 0;
  s.background_color = 0x00112233;
  std::snprintf(s.background_image, sizeof s.background_image, "%s", "/data/paper.jpg");
  ImagePageValues v = ImagePageValuesFromSheet(s);
  // A bound of 0 means the side isn't limited: a fixed height drops the stored width of 640, and
  // resize none drops both.
  EXPECT_EQ(v.width_bound, 0);
  EXPECT_EQ(v.height_bound, 300);
  EXPECT_FALSE(v.border);
  EXPECT_EQ(v.border_width, 0);
  EXPECT_TRUE(v.use_background_color);
  EXPECT_EQ(v.background_image, "");
  // This is a pointer into the settings and not a copy, so the values must not be used after `s`
  // is gone.
  EXPECT_EQ(v.navigation, &s.navigation);

  SetUseBackgroundImage(s, true);
  s.draw_border = 1;
  s.resize_type = kResizeNone;
  v = ImagePageValuesFromSheet(s);
  EXPECT_EQ(v.width_bound, 0);
  EXPECT_EQ(v.height_bound, 0);
  // The 4 stored while the border was off comes through unchanged once it is drawn.
  EXPECT_EQ(v.border_width, 4);
  // Turning the image on has cleared the colour flag, so just one background reaches the build.
  EXPECT_FALSE(v.use_background_color);
  EXPECT_EQ(v.background_image, "/data/paper.jpg");
}

}  // namespace
}  // namespace tamo
