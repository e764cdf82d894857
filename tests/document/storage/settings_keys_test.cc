/*
 * Checks that settings can be written and read as text through their keys and that each key
 * reaches its own field. The list from ListSettings drives the broadest test: OtherValue derives a
 * fitting value from a key's type text, each value is set, and the reading back starts only after
 * the last write. The other tests cover refused input, the stored form of chosen values and the
 * rules for adding overlays.
 */
#include "document/storage/settings_keys.h"

#include <gtest/gtest.h>

#include <set>

#include "document/fixed_text.h"

namespace tamo {
namespace {

std::unique_ptr<GalleryDocument> MakeDocument() {
  auto doc = GalleryDocument::Create("/opt/tamo", "/home/u/out");
  EXPECT_TRUE(doc.ok());
  return std::move(doc).value();
}

// A valid value other than `current` for a key of this type, so that a round trip shows the
// value really landed in its own field.
std::string OtherValue(const SettingInfo& info, const std::string& current, int salt) {
  // Works from the type text alone, so a new key is covered without a change here as long as its
  // type uses one of these forms. The salt grows with each key, which makes most values differ
  // from those of neighbouring fields.
  const std::string& type = info.type;
  if (type == "0|1") return current == "1" ? "0" : "1";
  if (type.starts_with("#RRGGBB")) {
    char text[8];
    // The remainders keep red at 215 or less and blue at 189 or less, so each takes two digits and
    // the text fits its 8 bytes. Salt 5 gives #15225F.
    std::snprintf(text, sizeof text, "#%02X%02X%02X", 0x10 + salt % 200, 0x22, 0x5A + salt % 100);
    return text;
  }
  if (type.starts_with("integer ") || type.starts_with("number ")) {
    long min = 0, max = 0;
    std::sscanf(type.c_str() + type.find(' ') + 1, "%ld to %ld", &min, &max);
    // Gives a value from min + 1 to max: for 1 to 50 and salt 60 it is 1 + 1 + 60 % 49 = 13. The
    // range must hold more than one value, or the remainder would divide by zero.
    long v = min + 1 + salt % (max - min);
    // On a match with the current value it moves up by one, or from max back to min, and so stays
    // in range.
    if (std::to_string(v) == current) v = v == max ? min : v + 1;
    return std::to_string(v);
  }
  if (type.starts_with("text (") || type == "text" || type.starts_with("folder"))
    return "v" + std::to_string(salt);
  // Choices: the one after the current.
  std::vector<std::string> names;
  size_t at = 0;
  while (true) {
    size_t bar = type.find('|', at);
    // At the last name bar is npos, and substr then takes everything up to the end.
    names.push_back(type.substr(at, bar - at));
    if (bar == std::string::npos) break;
    at = bar + 1;
  }
  for (size_t i = 0; i < names.size(); ++i) {
    // The remainder leads from the last name back to the first: with "a|b|c" and c as the current
    // value the result is a.
    if (names[i] == current) return names[(i + 1) % names.size()];
  }
  return names[0];
}

TEST(SettingsKeysTest, EveryKeyTakesAValueBackAndOnlyItsOwn) {
  auto doc = MakeDocument();
  // With two overlays present, the overlay.N keys can be tried on the second, where a wrong step
  // between objects would show.
  ASSERT_TRUE(SetSetting(*doc, "overlay.count", "2").ok());
  std::vector<SettingInfo> list = ListSettings("/opt/tamo");
  std::set<std::string> names;
  std::vector<std::pair<std::string, std::string>> expected;
  int salt = 0;
  for (const SettingInfo& info : list) {
    EXPECT_TRUE(names.insert(info.name).second) << info.name << " listed twice";
    EXPECT_FALSE(info.meaning.empty()) << info.name;
    if (info.name == "overlay.count") continue;
    // The one-element loop makes a copy of the name that can be changed, and a continue inside it
    // just moves on to the next key.
    for (std::string name : {info.name}) {
      if (name.starts_with("overlay.N.")) name.replace(8, 1, "2");
      auto before = GetSetting(*doc, name);
      ASSERT_TRUE(before.ok()) << name;
      // Keys that share a field: the second of them changes it back.
      if (name == "layout.background" || name == "effects.normal.background") continue;
      std::string value = OtherValue(info, *before, ++salt);
      Status s = SetSetting(*doc, name, value);
      ASSERT_TRUE(s.ok()) << name << "=" << value << ": " << s.message();
      expected.emplace_back(name, value);
    }
  }
  // Read back after all writes: a key writing into a neighbour's bytes would show here.
  for (const auto& [name, value] : expected) {
    EXPECT_EQ(GetSetting(*doc, name).value(), value) << name;
  }
  // Keeps the test from passing on a list that has become nearly empty.
  EXPECT_GT(expected.size(), 200u);
}

TEST(SettingsKeysTest, BadKeysAndValuesFailAndChangeNothing) {
  auto doc = MakeDocument();
  auto before = CurrentSettings(*doc);
  // Covers unknown keys, numbers out of range or with trailing characters, misspelled choices,
  // malformed colors, texts too long for their field, and overlays that cannot be added.
  struct Case {
    std::string key, value;
  } cases[] = {
      {"layout.rowz", "3"},
      {"layout.rows", "0"},
      {"layout.rows", "3x"},
      {"layout.rows", ""},
      {"layout.type", "Table"},
      {"image.resize", "best"},
      {"effects.rollover", "yes"},
      {"effects.normal.shadow.blur", "20.5"},
      {"effects.normal.shadow.blur", "nan"},
      {"effects.normal.border.color", "#12345"},
      {"effects.normal.border.color", "red"},
      {"advanced.page_color", ""},
      {"advanced.thumbs.suffix", std::string(32, 's')},
      {"layout.nav.middle.text", "x"},
      {"layout.nav.first.colour", "x"},
      {"overlay.3.text", "x"},
      {"overlay.0.text", "x"},
      {"overlay.1.anchor", "middle"},
      {"workspace.custom_texts", "21"},
      {"workspace.output", std::string(300, 'o')},
  };
  for (const Case& c : cases) {
    Status s = SetSetting(*doc, c.key, c.value);
    EXPECT_FALSE(s.ok()) << c.key << "=" << c.value;
    // The message has to name the key, so that a user who passes many assignments can find the
    // wrong one.
    EXPECT_NE(s.message().find(c.key), std::string::npos) << s.message();
  }
  // Compared once after the whole table, so a single refused value that still changed something
  // fails here.
  EXPECT_EQ(CurrentSettings(*doc), before);
  EXPECT_FALSE(doc->workspace().flags().workspace_modified);
  EXPECT_FALSE(ApplySettingAssignment(*doc, "layout.rows").ok());
  // No overlay exists yet. This also shows that the refused overlay.1.anchor above did not leave a
  // new one behind.
  EXPECT_FALSE(GetSetting(*doc, "overlay.1.text").ok());
}

TEST(SettingsKeysTest, ValuesLandInTheRecordsAsStored) {
  auto doc = MakeDocument();
  ASSERT_TRUE(ApplySettingAssignment(*doc, "layout.type=bottom-frame").ok());
  ASSERT_TRUE(SetSetting(*doc, "image.resize", "fixed-height").ok());
  ASSERT_TRUE(SetSetting(*doc, "layout.background", "#102030").ok());
  ASSERT_TRUE(SetSetting(*doc, "advanced.table_color", "#abcdef").ok());
  ASSERT_TRUE(SetSetting(*doc, "image.nav.inapplicable", "spacers").ok());
  ASSERT_TRUE(SetSetting(*doc, "image.nav.text_only", "1").ok());
  ASSERT_TRUE(SetSetting(*doc, "preferences.style_dialog", "0").ok());
  ASSERT_TRUE(SetSetting(*doc, "advanced.title.size", "-7").ok());
  ASSERT_TRUE(SetSetting(*doc, "layout.title", std::string(300, 't')).ok());
  EXPECT_EQ(doc->workspace().layout().gallery_type, kGalleryBottomFrame);
  EXPECT_EQ(doc->image_settings().resize_type, kResizeFixedHeight);
  // 0x00BBGGRR in both records that hold the background.
  EXPECT_EQ(doc->workspace().layout().background_color, 0x302010u);
  EXPECT_EQ(doc->effects().GetThumbnailBackground(), 0x302010u);
  // Colors of the advanced record are kept as text, and lower case digits are turned into
  // capitals.
  EXPECT_EQ(TextOf(doc->workspace().advanced().table_color), "#ABCDEF");
  // The mode for inapplicable buttons and the text_only switch share this field. Setting the
  // switch second must leave the mode as it was, which the next line reads back.
  EXPECT_EQ(doc->image_settings().navigation.bits, 0x7);
  EXPECT_EQ(InapplicableModeOf(doc->image_settings().navigation.bits), kInapplicableSpacers);
  // The stored bit has the opposite sense of the key: style_dialog=0 sets it. The preload bit was
  // not touched by this test and has to survive.
  EXPECT_EQ(doc->workspace().preferences().startup_bits,
            kPreloadVisibleOnly | kNoStyleDialogOnStartup);
  // The record holds an index for the size, not the size itself, so -7 is stored as 21.
  EXPECT_EQ(doc->workspace().advanced().font_size_index[kTitleText], 21);
  EXPECT_EQ(doc->workspace().title().size(), 300u);
  EXPECT_TRUE(doc->workspace().flags().workspace_modified);
}

TEST(SettingsKeysTest, OverlaysAreAddedOneAfterTheLast) {
  auto doc = MakeDocument();
  ASSERT_TRUE(SetSetting(*doc, "overlay.1.text", "(c) %tamoGalleryTitle%").ok());
  ASSERT_TRUE(SetSetting(*doc, "overlay.2.kind", "image").ok());
  ASSERT_TRUE(SetSetting(*doc, "overlay.2.text", "/opt/logo.png").ok());
  // Two overlays exist, so only number 3 could be added; number 4 would leave a gap.
  EXPECT_FALSE(SetSetting(*doc, "overlay.4.text", "x").ok());
  // A bad value for a new overlay adds nothing.
  EXPECT_FALSE(SetSetting(*doc, "overlay.3.opacity", "101").ok());
  ASSERT_EQ(doc->overlays().objects().size(), 2u);
  EXPECT_EQ(doc->overlays().objects()[1].kind, static_cast<uint8_t>(OverlayKind::kImage));
  EXPECT_EQ(GetSetting(*doc, "overlay.1.font.size").value(), "19");
  ASSERT_TRUE(SetSetting(*doc, "overlay.1.font.size", "30").ok());
  // The size is stored as a negative height, 30 as -30, while the key reads and writes it as a
  // positive number.
  EXPECT_EQ(doc->overlays().objects()[0].font.height, -30);
  ASSERT_TRUE(SetSetting(*doc, "overlay.count", "1").ok());
  EXPECT_EQ(doc->overlays().objects().size(), 1u);
  auto current = CurrentSettings(*doc);
  EXPECT_TRUE(std::any_of(current.begin(), current.end(),
                          [](auto& kv) { return kv.first == "overlay.1.text"; }));
}

}  // namespace
}  // namespace tamo
