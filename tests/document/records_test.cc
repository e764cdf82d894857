/*
 * Pins the byte layout of the fixed-size settings records and the conversions made when they are
 * copied out for storage or in from it. Records are turned into raw bytes and checked or patched
 * at literal offsets, so a moved or resized field fails here even if writing and reading still
 * agree with each other. Copy-out shortens paths below the installation folder and copy-in expands
 * them again, so some cases store under one folder and load under another. Copy-in also gets
 * short, oversized, unterminated and old-version chunks, to fix what is refused, defaulted or
 * converted.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "document/advanced_settings.h"
#include "document/fixed_text.h"
#include "document/gallery_layout.h"
#include "document/html_color.h"
#include "document/installation_layout.h"
#include "document/navigation_setup.h"
#include "document/preferences.h"
#include "document/record_bytes.h"

namespace tamo {
namespace {

constexpr const char* kInstall = "/opt/tamo";
constexpr const char* kOtherInstall = "/usr/local/share/tamo";

// Reads the stored bytes the way the file format describes them: by offset.
template <size_t N>
int32_t IntAt(const std::array<uint8_t, N>& bytes, size_t offset) {
  // Copied rather than cast, because a byte array promises no alignment for an int32_t; the value
  // is taken in the machine's own byte order.
  int32_t v;
  std::memcpy(&v, bytes.data() + offset, 4);
  return v;
}
template <size_t N>
std::string TextAt(const std::array<uint8_t, N>& bytes, size_t offset) {
  // Reads up to the first zero byte, so the field at this offset must be terminated.
  return std::string(reinterpret_cast<const char*>(bytes.data() + offset));
}

void PutInt(std::vector<uint8_t>& bytes, size_t offset, int32_t v) {
  // Neither this helper nor PutText checks bounds: the caller sizes the vector so that the offset
  // and the value fit.
  std::memcpy(bytes.data() + offset, &v, 4);
}
void PutText(std::vector<uint8_t>& bytes, size_t offset, const std::string& text) {
  // The extra byte copies the terminator as well.
  std::memcpy(bytes.data() + offset, text.c_str(), text.size() + 1);
}

TEST(AdvancedSettingsTest, FactoryDefaultsSitAtTheirStoredOffsets) {
  auto bytes = RecordBytes(FactoryAdvancedSettings(kInstall));
  struct IntCase {
    size_t offset;
    int32_t value;
  };
  // A sum such as 1236 + 132 is the start of a nested structure plus the offset of a field inside
  // it.
  const IntCase ints[] = {
      {876, 0},  {880, 0},        {884, 0},    {888, 0},    {892, 5},   {896, 5},  {900, 120},
      {904, 90}, {1004, 80},      {1012, 500}, {1016, 500}, {1116, 80}, {1124, 0}, {1128, 0},
      {1228, 0}, {1236 + 132, 0}, {2964, 0},   {3800, 2},   {3804, 1},  {3808, 1}, {3812, 1},
      {3816, 0}, {3820, 3000},    {4340, 0},   {5640, 0},   {5676, 1},  {5680, 1}, {5684, 1},
      {5688, 1}, {5692, 0},       {5696, 0},   {5700, 0},   {5712, 0},
  };
  for (const IntCase& c : ints) EXPECT_EQ(IntAt(bytes, c.offset), c.value) << "offset " << c.offset;
  struct TextCase {
    size_t offset;
    std::string text;
  };
  // Repeated elements show as even steps: text templates every 172 bytes from 1236, template paths
  // every 260 from 1924, folder names every 260 from 4600.
  const TextCase texts[] = {
      {0, "index.htm"},
      {260, "frames.htm"},
      {520, "#ECECF2"},
      {552, ""},
      {812, ""},
      {844, "#3366CC"},
      {908, ""},
      {940, "_s"},
      {972, "2"},
      {1052, "_m"},
      {1084, "_m"},
      {1236, "%tamoGalleryTitle%"},
      {1236 + 128, ""},
      {1236 + 140, "#000000"},
      {1408, "%tamoShortCaption%"},
      {1580, "%tamoLongCaption%"},
      {1580 + 140, "#000000"},
      {1752, "%tamoGalleryTitle%. Image %tamoCurImage%"},
      {1924, "/opt/tamo/templates/t_index.htm"},
      {2184, "/opt/tamo/templates/t_image.htm"},
      {2444, ""},
      {2704, "/opt/tamo/templates/t_item.htm"},
      {2968, "#000000"},
      {3000, "#0000FF"},
      {3032, "#800080"},
      {3064, "#CC0000"},
      {3096, "#000000"},
      {3192, "#CC0000"},
      {3224, "utf-8"},
      {3288, "Click to See Next Image"},
      {3416, ""},
      {3544, ""},
      {3800 + 24, "sshow.htm"},
      {3800 + 284, "Play"},
      {3800 + 412, "Pause"},
      {4344, ""},
      {4600, "images"},
      {4860, "thumbs"},
      {5120, "pages"},
      {5380, "graphics"},
      {5644, ""},
  };
  for (const TextCase& c : texts)
    EXPECT_EQ(TextAt(bytes, c.offset), c.text) << "offset " << c.offset;
}

TEST(AdvancedSettingsTest, FontSizeChoiceTexts) {
  // Indices 1 to 7 are absolute sizes, 8 to 14 give "+" and the index less 7, and 15 to 21 give
  // "-" and the index less 14, so 21 becomes "-7". Zero and anything outside the range give an
  // empty text.
  const std::pair<int, const char*> cases[] = {
      {0, ""},    {1, "1"},   {7, "7"}, {8, "+1"}, {14, "+7"},
      {15, "-1"}, {21, "-7"}, {22, ""}, {-1, ""},
  };
  for (auto [index, text] : cases) EXPECT_EQ(FontSizeText(index), text) << index;

  AdvancedSettings s = FactoryAdvancedSettings(kInstall);
  s.font_size_index[kTitleText] = 8;
  s.font_size_index[kThumbnailCaption] = 15;
  s.font_size_index[kImageCaption] = 21;
  s.font_size_index[kImagePageTitle] = 0;
  SetText(s.text_templates[kImagePageTitle].font_size, "9");  // stale text from elsewhere
  // The copy derives the size texts from the indices, so index 0 has to clear the "9" instead of
  // leaving it.
  AdvancedSettings build = CopyAdvancedSettingsForBuild(s);
  EXPECT_EQ(TextOf(build.text_templates[kTitleText].font_size), "+1");
  EXPECT_EQ(TextOf(build.text_templates[kThumbnailCaption].font_size), "-1");
  EXPECT_EQ(TextOf(build.text_templates[kImageCaption].font_size), "-7");
  EXPECT_EQ(TextOf(build.text_templates[kImagePageTitle].font_size), "");
  EXPECT_EQ(TextOf(s.text_templates[kTitleText].font_size), "");  // the record is not changed
}

TEST(AdvancedSettingsTest, UnchangedTemplatesAreStoredEmptyAndFollowTheInstallation) {
  AdvancedSettings s = FactoryAdvancedSettings(kInstall);
  SetText(s.image_template, "/opt/tamo/templates/mine.htm");
  SetText(s.item_template, "/home/u/item.htm");
  SetText(s.background_image, "/opt/tamo/backgrounds/paper.jpg");
  // Three outcomes for a path: an unchanged default template is stored empty, another path below
  // the installation has that folder replaced by "*", and a path elsewhere is stored as it is.
  auto stored = RecordBytes(CopyOutAdvancedSettings(s, kInstall));
  EXPECT_EQ(TextAt(stored, 1924), "");
  EXPECT_EQ(TextAt(stored, 2184), "*/templates/mine.htm");
  EXPECT_EQ(TextAt(stored, 2704), "/home/u/item.htm");
  EXPECT_EQ(TextAt(stored, 552), "*/backgrounds/paper.jpg");

  AdvancedSettings loaded{};
  ASSERT_TRUE(CopyInAdvancedSettings(stored, kOtherInstall, &loaded).ok());
  EXPECT_EQ(TextOf(loaded.index_template), "/usr/local/share/tamo/templates/t_index.htm");
  EXPECT_EQ(TextOf(loaded.image_template), "/usr/local/share/tamo/templates/mine.htm");
  EXPECT_EQ(TextOf(loaded.item_template), "/home/u/item.htm");
  EXPECT_EQ(TextOf(loaded.background_image), "/usr/local/share/tamo/backgrounds/paper.jpg");
}

TEST(AdvancedSettingsTest, ShorterChunksKeepTheDefaultsOfTheirTail) {
  // An older record, 200 bytes shorter: 5500 bytes of block, then the four indices.
  std::vector<uint8_t> chunk(5516, 0);
  PutText(chunk, 0, "start.html");
  PutInt(chunk, 892, 9);
  PutText(chunk, 4600, "img");
  // The indices are the last 16 bytes of a chunk whatever its length: at 5500 in this one, at 5700
  // in a full record. Copy-in must therefore locate them from the end and not from their offset in
  // the current structure.
  for (int i = 0; i < 4; ++i) PutInt(chunk, 5500 + 4 * i, 10 + i);
  AdvancedSettings s{};
  ASSERT_TRUE(CopyInAdvancedSettings(chunk, kInstall, &s).ok());
  EXPECT_EQ(TextOf(s.index_page), "start.html");
  EXPECT_EQ(s.cell_spacing, 9);
  EXPECT_EQ(TextOf(s.folder_names[kImagesFolder]), "img");
  // Offsets 5500 and later keep their factory values.
  EXPECT_EQ(s.link_target, kLinkImagePage);
  EXPECT_EQ(TextOf(s.page_extension), "");
  // The factory value is 1, so a tail filled with zeros instead of defaults would fail here.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(s.in_subfolder[i], 1);
  EXPECT_EQ(s.font_size_index[0], 10);
  EXPECT_EQ(s.font_size_index[3], 13);
  // Template paths left empty by the zero bytes become the defaults.
  EXPECT_EQ(TextOf(s.item_template), "/opt/tamo/templates/t_item.htm");
}

TEST(AdvancedSettingsTest, ChunksOutOfRangeAreRefusedAndChangeNothing) {
  AdvancedSettings s = FactoryAdvancedSettings(kInstall);
  s.cell_padding = 42;
  // 15 is one byte less than the four indices alone need, and the last size is one byte more than
  // a full record.
  for (size_t size : {size_t{0}, size_t{15}, kAdvancedSettingsSize + 1}) {
    std::vector<uint8_t> chunk(size, 0);
    EXPECT_FALSE(CopyInAdvancedSettings(chunk, kInstall, &s).ok()) << size;
    // The marker 42 would be lost if the zero chunk were copied in before its size was checked.
    EXPECT_EQ(s.cell_padding, 42);
  }
}

TEST(AdvancedSettingsTest, AnUnterminatedFieldIsCutAtItsEnd) {
  // With no zero byte in the chunk, copy-in itself has to terminate the fields: the 64-byte
  // encoding keeps 63 letters and the home page 255.
  std::vector<uint8_t> chunk(kAdvancedSettingsSize, 'x');
  AdvancedSettings s{};
  ASSERT_TRUE(CopyInAdvancedSettings(chunk, kInstall, &s).ok());
  EXPECT_EQ(TextOf(s.encoding), std::string(63, 'x'));
  EXPECT_EQ(std::strlen(s.home_page), 255u);
  // Font size indices far out of range give no size text.
  AdvancedSettings build = CopyAdvancedSettingsForBuild(s);
  EXPECT_EQ(TextOf(build.text_templates[kTitleText].font_size), "");
}

// The layout chunk of a version 1-2 file: 2908 bytes, five buttons, title at 2652.
std::vector<uint8_t> OldLayoutChunk() {
  std::vector<uint8_t> chunk(kOldGalleryLayoutSize, 0);
  PutInt(chunk, 0, 2);                 // rows
  PutInt(chunk, 4, 6);                 // columns
  PutInt(chunk, 8, kGalleryTopFrame);  // type
  PutInt(chunk, 12, 0x112233);
  PutInt(chunk, 16, kPlacementAround);
  // The navigation part starts at 28: five image paths of 260 bytes, five texts of 260 from 1300,
  // five enabled flags from 2600 and the mode bits at 2620. It ends at 28 + 2624 = 2652, where the
  // title begins.
  for (int k = 0; k < 5; ++k) {
    PutText(chunk, 28 + 260 * k, "*\\Blue\\b" + std::to_string(k) + ".gif");
    PutText(chunk, 28 + 1300 + 260 * k, "T" + std::to_string(k));
    PutInt(chunk, 28 + 2600 + 4 * k, k % 2);
  }
  PutInt(chunk, 28 + 2620, 6);  // spacers
  PutText(chunk, 2652, "Old title");
  return chunk;
}

TEST(GalleryLayoutTest, VersionsOneAndTwoConvertTheFiveButtonForm) {
  for (int version : {1, 2}) {
    SCOPED_TRACE(version);
    GalleryLayout layout{};
    ASSERT_TRUE(CopyInGalleryLayout(OldLayoutChunk(), version, kInstall, &layout).ok());
    EXPECT_EQ(layout.rows, 2);
    EXPECT_EQ(layout.columns, 6);
    EXPECT_EQ(layout.gallery_type, kGalleryTopFrame);
    EXPECT_EQ(layout.background_color, 0x112233u);
    EXPECT_EQ(TextOf(layout.title), "Old title");
    const NavigationSetup& nav = layout.navigation;
    // In a button path "*" stands for the Navigation folder of the installation, and the
    // backslashes of the old file become slashes.
    EXPECT_EQ(TextOf(nav.image[3]), "/opt/tamo/Navigation/Blue/b3.gif");
    EXPECT_EQ(TextOf(nav.text[4]), "T4");
    EXPECT_EQ(nav.enabled[1], 1);
    EXPECT_EQ(nav.enabled[2], 0);
    // The old form has five buttons and the current one eight, so the last three must come out
    // empty and disabled.
    for (int k = 5; k < 8; ++k) {
      EXPECT_EQ(TextOf(nav.image[k]), "");
      EXPECT_EQ(nav.enabled[k], 0);
    }
    EXPECT_EQ(nav.bits, 6);
    EXPECT_EQ(InapplicableModeOf(nav.bits), kInapplicableSpacers);
    // The old form has no colour correction, so conversion fills in the neutral values: hue -1,
    // saturation 0 and lightness 1000 together count as no correction.
    EXPECT_EQ(nav.hue, -1);
    EXPECT_EQ(nav.saturation, 0);
    EXPECT_EQ(nav.lightness, 1000);
    EXPECT_FALSE(HasColorCorrection(nav));
    EXPECT_EQ(nav.placement, kPlacementAround);  // from offset 16
    // The value has moved into the navigation part, and its old place is cleared.
    EXPECT_EQ(layout.legacy_placement, 0);
  }
}

TEST(GalleryLayoutTest, PlacementMovesFromOffsetSixteenBelowVersionFour) {
  GalleryLayout current = DefaultGalleryLayout(kInstall);
  // The two placement fields get different values, so the result tells which one was used: offset
  // 16 for version 3, the navigation field from version 4 on.
  current.navigation.placement = kPlacementBottom;
  current.legacy_placement = kPlacementNone;
  auto chunk = RecordBytes(current);
  const std::pair<int, int32_t> cases[] = {
      {3, kPlacementNone}, {4, kPlacementBottom}, {5, kPlacementBottom}};
  for (auto [version, placement] : cases) {
    GalleryLayout layout{};
    ASSERT_TRUE(CopyInGalleryLayout(chunk, version, kInstall, &layout).ok());
    EXPECT_EQ(layout.navigation.placement, placement) << version;
    EXPECT_EQ(TextOf(layout.title), "My Gallery");
  }
}

TEST(GalleryLayoutTest, ButtonPathsAreStoredRelativeToTheNavigationFolder) {
  GalleryLayout layout = DefaultGalleryLayout(kInstall);
  EXPECT_EQ(TextOf(layout.navigation.image[kButtonPause]),
            "/opt/tamo/Navigation/Advanced/tamo/pause.gif");
  SetText(layout.navigation.image[kButtonHome], "/home/u/home.png");
  layout.legacy_placement = 3;
  auto stored = RecordBytes(CopyOutGalleryLayout(layout, kInstall));
  // The Navigation folder itself is dropped here, unlike in the advanced settings, where "*"
  // replaces just the installation folder.
  EXPECT_EQ(TextAt(stored, 28), "*/Advanced/tamo/first.gif");
  // Image paths are 260 bytes each from offset 28, and the home button is the one at index 7.
  EXPECT_EQ(TextAt(stored, 28 + 7 * 260), "/home/u/home.png");
  // Copy-out writes zero at the old placement offset, whatever the field held in memory.
  EXPECT_EQ(IntAt(stored, 16), 0);

  GalleryLayout loaded{};
  ASSERT_TRUE(CopyInGalleryLayout(stored, 5, kOtherInstall, &loaded).ok());
  EXPECT_EQ(TextOf(loaded.navigation.image[kButtonFirst]),
            "/usr/local/share/tamo/Navigation/Advanced/tamo/first.gif");
  EXPECT_EQ(TextOf(loaded.navigation.image[kButtonHome]), "/home/u/home.png");
}

TEST(GalleryLayoutTest, ShortChunksReadZeroFilledAndLongOnesAreRefused) {
  GalleryLayout layout = DefaultGalleryLayout(kInstall);
  std::vector<uint8_t> too_long(kGalleryLayoutSize + 1, 0);
  EXPECT_FALSE(CopyInGalleryLayout(too_long, 5, kInstall, &layout).ok());
  // The refused chunk left the default of 3 rows untouched.
  EXPECT_EQ(layout.rows, 3);

  std::vector<uint8_t> short_chunk(8, 0);
  PutInt(short_chunk, 0, 7);
  // The target still holds defaults, yet everything after the 8 bytes must read as zero. This
  // differs from the advanced settings, whose missing tail keeps factory values.
  ASSERT_TRUE(CopyInGalleryLayout(short_chunk, 5, kInstall, &layout).ok());
  EXPECT_EQ(layout.rows, 7);
  EXPECT_EQ(layout.columns, 0);
  EXPECT_EQ(TextOf(layout.title), "");
}

TEST(GalleryLayoutTest, AnExpandedPathThatDoesNotFitIsReported) {
  GalleryLayout layout = DefaultGalleryLayout(kInstall);
  // The stored text has 256 characters and fits its 260-byte field. Replacing "*" with the 20
  // characters of "/opt/tamo/Navigation" makes 275, which does not.
  std::string stored = "*/" + std::string(250, 'b') + ".gif";
  SetText(layout.navigation.image[2], stored);
  GalleryLayout loaded{};
  Status s = CopyInGalleryLayout(RecordBytes(layout), 5, kInstall, &loaded);
  EXPECT_FALSE(s.ok());
  EXPECT_EQ(TextOf(loaded.navigation.image[2]), stored);  // kept, not cut
  // One path that fails does not stop the others from being expanded.
  EXPECT_EQ(TextOf(loaded.navigation.image[3]), "/opt/tamo/Navigation/Advanced/tamo/next.gif");
}

TEST(NavigationSetupTest, InapplicableButtonModes) {
  // Bit 2 decides first: alone it hides, and with bit 4 it gives spacers. Bit 8 means loop only
  // when bit 2 is clear, so 10 still hides and 14 still gives spacers. Bits 1 and 4 alone change
  // nothing.
  const std::pair<int32_t, InapplicableButtonMode> cases[] = {
      {0, kInapplicableShowAll},  {1, kInapplicableShowAll}, {2, kInapplicableHide},
      {6, kInapplicableSpacers},  {8, kInapplicableLoop},    {10, kInapplicableHide},
      {14, kInapplicableSpacers}, {4, kInapplicableShowAll},
  };
  for (auto [bits, mode] : cases) EXPECT_EQ(InapplicableModeOf(bits), mode) << bits;
}

TEST(SettingsTest, ColoursPreferencesAndTheInstallationCheck) {
  // Red is in the lowest byte of the number, so 0xF2ECEC has red EC, green EC and blue F2, the
  // reverse of the order in the HTML text.
  EXPECT_EQ(HtmlColor(0xF2ECEC), "#ECECF2");
  EXPECT_EQ(HtmlColor(0x00CC6633), "#3366CC");
  auto prefs = RecordBytes(FactoryPreferences());
  const int32_t expected[6] = {0, 0, 0, 1, 1, 2};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(IntAt(prefs, 4 * i), expected[i]);
  // One byte less than the six 4-byte integers of the record.
  EXPECT_FALSE(PreferencesFromBytes(std::vector<uint8_t>(23)).ok());
  EXPECT_TRUE(PreferencesFromBytes(prefs).ok());

  EXPECT_TRUE(CheckInstallationFolder("/usr/share/tamo").ok());
  EXPECT_FALSE(CheckInstallationFolder("/" + std::string(230, 'd')).ok());
}

}  // namespace
}  // namespace tamo
