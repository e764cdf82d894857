// Workspace files holding values no editor allows: each is loaded, its values come back in
// range, and a whole build of pages and pictures runs on it (under the sanitizers too).

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "build_fixture.h"
#include "document/storage/document_file.h"
#include "document/storage/gallery_document.h"
#include "document/storage/settings_keys.h"
#include "document/storage/stored_ranges.h"
#include "generator/driver/build_request.h"

namespace tamo {
namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
// NaN compares false with every number, so a range check made only of < and > lets it through. The
// cases therefore poison float fields with it as well as with the infinities.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct HostileCase {
  const char* name;
  // Runs after the test has added its one picture and before the document is turned into bytes, so
  // what it writes is what gets stored.
  std::function<void(GalleryDocument&)> poison;
  // Keys are those GetSetting takes and values are the text it gives back, so a choice is expected
  // by name, such as "table", not by number. A case lists the keys it wants looked at and need not
  // cover each field it poisons.
  std::vector<std::pair<const char*, const char*>> loaded;  // key, value after loading
};

void Effects(GalleryDocument& doc, const std::function<void(EffectSettings&)>& change) {
  doc.effects().Update(change);
}

// The reference is to the object inside the document's list, so writes through it change the
// document. Finish with one object before adding the next: another push_back may move the
// elements.
OverlayObject& AddOverlay(GalleryDocument& doc) {
  doc.overlays().objects().push_back(DefaultTextOverlay());
  OverlayObject& o = doc.overlays().objects().back();
  SetOverlayText(o, "(c) %tamoCurImage%");
  return o;
}

const HostileCase kCases[] = {
    {"RowsAndColumnsWhoseProductWrapsToZero",
     [](GalleryDocument& d) {
       // 65536 x 65536 is 2^32, which is 0 in 32 bits, while each factor alone is a plain positive
       // number. A check on the product would see an empty page, so each factor has to be bounded
       // by itself: both come back as 100.
       d.workspace().layout().rows = 65536;
       d.workspace().layout().columns = 65536;
     },
     {{"layout.rows", "100"}, {"layout.columns", "100"}}},
    {"LayoutExtremesAndAnUnknownGalleryType",
     [](GalleryDocument& d) {
       d.workspace().layout().rows = kMax;
       d.workspace().layout().columns = kMin;
       // Numbers go to the nearer end of their range, kMax to 100 rows and kMin to 1 column. A
       // choice has no nearer end: type 7 comes back as the table layout.
       d.workspace().layout().gallery_type = 7;
       d.workspace().layout().navigation.placement = -3;
     },
     {{"layout.rows", "100"},
      {"layout.columns", "1"},
      {"layout.type", "table"},
      {"layout.nav.placement", "top"}}},
    {"ImageSizesBorderAndQuality",
     [](GalleryDocument& d) {
       ImageSettings& s = d.image_settings();
       s.width = kMax;
       // The lower bound is not zero for every size: a height of -5 comes back as 10, while the
       // quality of -1000 below comes back as 0.
       s.height = -5;
       s.border_width = kMax;
       s.quality = -1000;
       s.resize_type = 9;
     },
     {{"image.width", "20000"},
      {"image.height", "10"},
      {"image.border.width", "100"},
      {"image.quality", "0"},
      {"image.resize", "best-fit"}}},
    {"ButtonColourCorrection",
     [](GalleryDocument& d) {
       // Image pages and index pages each have a navigation setup of their own, so both are
       // poisoned alike. The hue is read back from both, which shows that the two are bounded
       // separately.
       for (NavigationSetup* nav :
            {&d.image_settings().navigation, &d.workspace().layout().navigation}) {
         nav->hue = kMax;
         nav->saturation = kMin;
         nav->lightness = kMax;
       }
     },
     {{"image.nav.hue", "359"},
      {"image.nav.saturation", "-255"},
      {"image.nav.lightness", "120000"},
      {"layout.nav.hue", "359"}}},
    {"ThumbnailBoxBorderAndShadow",
     [](GalleryDocument& d) {
       Effects(d, [](EffectSettings& e) {
         e.normal.thumb_width = kMax;
         e.normal.thumb_height = kMax;
         e.normal.border_width = kMax;
         e.normal.corner_radius = kMax;
         // The shift may be negative, so its range reaches below zero and kMin ends at -40. Taking
         // the absolute value of kMin first would overflow, as int32_t has no 2147483648.
         e.normal.shadow_shift = kMin;
         e.normal.resize_mode = 77;
         e.jpeg_quality = 1000;
       });
     },
     {{"effects.normal.width", "300"},
      {"effects.normal.height", "200"},
      {"effects.normal.border.width", "50"},
      {"effects.normal.border.radius", "200"},
      {"effects.normal.shadow.shift", "-40"},
      {"effects.normal.resize", "crop"},
      {"effects.quality", "100"}}},
    {"ColourValuesAndFloatsThatAreNoNumbers",
     [](GalleryDocument& d) {
       Effects(d, [](EffectSettings& e) {
         // The switch itself holds a legal value. It turns the effect on, so that the build runs
         // with the bounded numbers in use and not merely stored.
         e.normal.light_enabled = 1;
         e.normal.brightness = kMax;
         // Values that are not finite do not go to an end of the range. Brightness is clamped to
         // 50 or -50 by its sign, but plus and minus infinity both give a contrast of 1, and the
         // NaN blur gives 5.
         e.normal.contrast = kInf;
         e.normal.blur_level = kNaN;
         e.normal.mono_hue = kMax;
         e.highlighted.light_enabled = 1;
         e.highlighted.brightness = kMin;
         e.highlighted.contrast = -kInf;
         e.highlighted.mono_enabled = 1;
         e.highlighted.mono_hue = kMin;
       });
     },
     {{"effects.normal.light.brightness", "50"},
      {"effects.normal.light.contrast", "1"},
      {"effects.normal.shadow.blur", "5"},
      {"effects.normal.mono.hue", "360"},
      {"effects.highlighted.light.brightness", "-50"},
      {"effects.highlighted.light.contrast", "1"},
      {"effects.highlighted.mono.hue", "0"}}},
    {"AdvancedTableSizesNamingAndChoices",
     [](GalleryDocument& d) {
       AdvancedSettings& a = d.workspace().advanced();
       a.table_border_width = kMax;
       a.cell_spacing = kMax;
       a.cell_padding = kMin;
       a.thumbnails.width = kMax;
       a.medium_images.height = kMin;
       // Zero is out of range here and comes back as 1, unlike the image quality above, whose
       // range starts at 0.
       a.thumbnails.quality = 0;
       a.font_size_index[kTitleText] = 99;
       a.autorun = 9;
       a.link_target = -1;
       a.slide_show.type = 5;
       a.slide_show.speed_ms = kMin;
     },
     {{"advanced.table_border_width", "100"},
      {"advanced.cell_spacing", "100"},
      {"advanced.cell_padding", "0"},
      {"advanced.thumbs.width", "10000"},
      {"advanced.medium.height", "1"},
      {"advanced.thumbs.quality", "1"},
      {"advanced.title.size", "none"},
      {"advanced.autorun", "off"},
      {"advanced.link_target", "image-page"},
      {"slideshow.type", "inside"},
      {"slideshow.speed", "100"}}},
    {"OverlayKindAnchorOpacityAndFont",
     [](GalleryDocument& d) {
       OverlayObject& o = AddOverlay(d);
       o.kind = 9;
       o.anchor = 0;
       o.opacity = 255;
       o.background_opacity = 200;
       o.margin_x = 65535;  // the largest the editor takes, kept
       o.margin_y = 65535;
       // Turns on the background and its round corners, so the build draws with the bounded
       // opacity and the very large margins.
       o.flags |= kOverlayBackground | kOverlayRoundCorners;
       // The size ignores the sign of the height: kMin here and kMax in the second overlay both
       // read back as 1000. Negating kMin in int32_t would overflow, so it cannot simply be turned
       // positive.
       o.font.height = kMin;
       o.font.italic = 7;
       OverlayObject& big = AddOverlay(d);
       big.font.height = kMax;  // a cell height
     },
     {{"overlay.1.kind", "text"},
      {"overlay.1.anchor", "bottom-center"},
      {"overlay.1.opacity", "100"},
      {"overlay.1.background.opacity", "100"},
      {"overlay.1.background.margin_x", "65535"},
      {"overlay.1.font.size", "1000"},
      {"overlay.1.font.italic", "1"},
      {"overlay.2.font.size", "1000"}}},
};

class HostileSettings : public BuildFixture, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileSettings, LoadInRangeAndBuild) {
  Add(MakePicture("src/a.jpg", "gradient:red-blue", "40x30"));
  GetParam().poison(doc());
  // Taken once, while the poison is still in memory. Both loads below read these same bytes, so
  // the second does not start from values the first has already put in range.
  Result<std::vector<uint8_t>> bytes = DocumentBytes(doc(), DocumentKind::kWorkspace);
  ASSERT_TRUE(bytes.ok()) << bytes.error().message;

  // The expected values must hold for either kind. The workspace load comes last, so the picture
  // count and the build below see the document it leaves.
  for (DocumentKind kind : {DocumentKind::kSettings, DocumentKind::kWorkspace}) {
    Result<LoadReport> loaded = LoadDocumentBytes(doc(), *bytes, kind);
    ASSERT_TRUE(loaded.ok()) << loaded.error().message;
    for (const auto& [key, value] : GetParam().loaded) {
      Result<std::string> now = GetSetting(doc(), key);
      ASSERT_TRUE(now.ok()) << key;
      EXPECT_EQ(*now, value) << key;
    }
  }
  // Without its picture the build would make no image or thumbnail, and the poisoned picture
  // settings would go unused.
  ASSERT_EQ(doc().workspace().pictures().count(), 1);
  EXPECT_EQ(Build(), BuildResult::kOk) << error_;
  EXPECT_TRUE(Exists("index.htm"));
}

// The case's name becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Files, HostileSettings, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

class HostileCrop : public BuildFixture {};

TEST_F(HostileCrop, OffsetsAreBoundedAndBuild) {
  Add(MakePicture("src/wide.jpg", "gradient:red-blue", "90x20"));
  Add(MakePicture("src/tall.jpg", "gradient:red-blue", "20x90"));
  // The two calls swap the extremes, so each axis is pushed past both ends of its range, once on a
  // wide picture and once on a tall one.
  doc().workspace().pictures().SetCropOffset(0, kMax, kMin);
  doc().workspace().pictures().SetCropOffset(1, kMin, kMax);
  Result<std::vector<uint8_t>> bytes = DocumentBytes(doc(), DocumentKind::kWorkspace);
  ASSERT_TRUE(bytes.ok());
  ASSERT_TRUE(LoadDocumentBytes(doc(), *bytes, DocumentKind::kWorkspace).ok());
  using Offsets = std::pair<int32_t, int32_t>;
  // The bound is the same on both sides of zero: kMax comes back as kMaxCropOffset and kMin as its
  // negative.
  EXPECT_EQ(doc().workspace().pictures().CropOffset(0), Offsets(kMaxCropOffset, -kMaxCropOffset));
  EXPECT_EQ(doc().workspace().pictures().CropOffset(1), Offsets(-kMaxCropOffset, kMaxCropOffset));
  EXPECT_EQ(Build(), BuildResult::kOk) << error_;
}

}  // namespace
}  // namespace tamo
