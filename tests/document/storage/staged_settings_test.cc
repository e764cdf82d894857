// The settings files the build stages into the installation: fd.gs, default.gs and the styles.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "document/fixed_text.h"
#include "document/storage/settings_keys.h"
#include "document/storage/styles.h"
#include "platform/file_io.h"

namespace tamo {
namespace {

namespace fs = std::filesystem;

// The staged installation folder, fixed by the build through TAMO_STAGE_DIR; the settings files,
// styles and documents below are all taken from it.
const std::string kStage = TAMO_STAGE_DIR;

// Gives a document straight from Create, with nothing loaded into it, so each caller starts from
// the same state.
std::unique_ptr<GalleryDocument> Doc() {
  auto doc = GalleryDocument::Create(kStage, "/out");
  EXPECT_TRUE(doc.ok());
  return std::move(doc).value();
}

// fd.gs holds the factory settings; default.gs is the Default style.
TEST(StagedSettingsTest, FactoryFileHoldsTheFactorySettingsAndDefaultTheDefaultStyle) {
  auto factory = Doc();
  auto loaded = Doc();
  // Moves one setting away first, so that equality with the untouched document shows that loading
  // fd.gs really wrote the value back.
  ASSERT_TRUE(SetSetting(*loaded, "layout.rows", "9").ok());
  auto report = LoadDocument(*loaded, kStage + "/fd.gs", DocumentKind::kSettings);
  ASSERT_TRUE(report.ok()) << report.error().message;
  EXPECT_TRUE(report->warnings.empty());
  EXPECT_EQ(CurrentSettings(*loaded), CurrentSettings(*factory));
  EXPECT_EQ(ReadWholeFile(kStage + "/default.gs").value(),
            ReadWholeFile(kStage + "/Styles/Default.gs").value());
  EXPECT_NE(ReadWholeFile(kStage + "/default.gs").value(),
            ReadWholeFile(kStage + "/fd.gs").value());
}

TEST(StagedSettingsTest, SixOrMoreDistinctStylesWithPreviewsAndTheirButtons) {
  // The user folder doesn't exist, so a style installed by whoever runs the test can't join the
  // list.
  std::vector<StyleEntry> styles = ListStyles(kStage, "/nonexistent-user-folder");
  // Seven entries are Default, which comes first, plus at least six others.
  ASSERT_GE(styles.size(), 7u);
  EXPECT_EQ(styles[0].name, "Default");
  // Holds the complete settings of each style; a set drops duplicates, so two styles that load
  // alike leave it shorter than the list.
  std::set<std::vector<std::pair<std::string, std::string>>> looks;
  for (const StyleEntry& style : styles) {
    SCOPED_TRACE(style.name);
    auto doc = Doc();
    auto report = LoadDocument(*doc, style.path, DocumentKind::kSettings);
    ASSERT_TRUE(report.ok()) << report.error().message;
    EXPECT_TRUE(report->warnings.empty());
    looks.insert(CurrentSettings(*doc));
    for (const NavigationSetup* nav :
         {&doc->workspace().layout().navigation, &doc->image_settings().navigation}) {
      // A text-only navigation uses no button pictures, so there are no files to look for.
      if (nav->bits & kNavigationTextOnly) continue;
      for (int b = 0; b < kNavigationButtonCount; ++b) {
        EXPECT_TRUE(fs::exists(std::string(TextOf(nav->image[b])))) << TextOf(nav->image[b]);
      }
    }
    ASSERT_FALSE(style.preview_path.empty());
    // identify prints format and size, such as "JPEG 320x220", with no line end; the quotes let
    // the path contain spaces.
    std::string cmd = "/usr/bin/identify -format '%m %wx%h' '" + style.preview_path + "'";
    std::FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char line[64] = {};
    size_t n = std::fread(line, 1, sizeof line - 1, p);
    pclose(p);
    EXPECT_EQ(std::string(line, n), "JPEG 320x220");
  }
  EXPECT_EQ(looks.size(), styles.size());
}

}  // namespace
}  // namespace tamo
