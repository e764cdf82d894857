/*
 * Saves presets with real rendered previews and reads them back. SavePreset has the given renderer
 * draw the picture once per effect state, encodes the results as JPEG and stores them behind the
 * settings, where ReadPresetPreview finds them again. The resampler library is shared by the whole
 * suite, while each test gets its own temporary preset folders.
 */
#include "imaging/presets/preset_preview.h"

#include <gtest/gtest.h>

#include <cstring>

#include "../buttons/test_files.h"
#include "imaging/presets/preset_format.h"

namespace tamo {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::RunCommand;
using testing::TempFolder;
using testing::WriteBytes;

// The largest difference between red and blue over a picture: near 0 for a grey one.
int ColourSpread(const ImageBuffer& img) {
  int spread = 0;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      uint32_t p = img.At(x, y);
      // Green is left out, so the pixel 0xFF2050A0 gives |32 - 160| = 128.
      spread = std::max(spread,
                        std::abs(static_cast<int>((p >> 16) & 0xFF) - static_cast<int>(p & 0xFF)));
    }
  }
  return spread;
}

class PresetPreviewTest : public ::testing::Test {
 protected:
  // Runs once for the suite, so the library is loaded a single time. If loading fails, the pointer
  // stays null and the teardown's delete does nothing.
  static void SetUpTestSuite() {
    Result<std::unique_ptr<ResamplerLibrary>> lib =
        ResamplerLibrary::Load(std::string(TAMO_STAGE_DIR) + "/bitmaps.dat");
    ASSERT_TRUE(lib.ok()) << lib.error().message;
    // Ownership passes from the unique_ptr to the static pointer, and TearDownTestSuite must
    // delete it.
    resampler_ = std::move(*lib).release();
  }
  static void TearDownTestSuite() {
    delete resampler_;
    resampler_ = nullptr;
  }
  PresetPreviewTest() {
    folders_.user = (dir_.path() / "user").string();
    folders_.installation = (dir_.path() / "install").string();
  }
  // The renderer is given the shared resampler, so it must not be used after the suite's teardown.
  PresetPreviewRenderer Lake() {
    return PictureFilePreviewRenderer(std::string(TAMO_STAGE_DIR) + "/lake.jpg", *resampler_);
  }
  static ResamplerLibrary* resampler_;
  TempFolder dir_;
  PresetFolders folders_;
};
ResamplerLibrary* PresetPreviewTest::resampler_ = nullptr;

TEST_F(PresetPreviewTest, SavesTwoPreviewsThatReadBack) {
  EffectSettings s = DefaultEffectSettings();  // normal monochrome, highlighted in colour
  Result<std::string> path = SavePreset(folders_, "Custom", s, Lake(), *resampler_);
  ASSERT_TRUE(path.ok()) << path.error().message;
  EXPECT_EQ(fs::path(*path).filename(), "Custom.ge");
  std::vector<uint8_t> file = ReadBytes(*path);
  ASSERT_GT(file.size(), 159u);
  uint32_t offset;
  std::memcpy(&offset, file.data() + 10, 4);
  // The header with both blocks takes 159 bytes: 10 signature, 4 offset, 1 flag and twice 72. An
  // offset above that leaves room for the normal picture, and one below the file size leaves room
  // for the highlighted picture.
  ASSERT_GT(offset, 159u);
  ASSERT_LT(offset, file.size());

  // An independent decoder sees two 200 x 130 JPEGs of quality 90 at the stated places.
  fs::path normal_jpeg = dir_.path() / "normal.jpg", high_jpeg = dir_.path() / "high.jpg";
  WriteBytes(normal_jpeg, std::vector<uint8_t>(file.begin() + 159, file.begin() + offset));
  WriteBytes(high_jpeg, std::vector<uint8_t>(file.begin() + offset, file.end()));
  for (const fs::path& p : {normal_jpeg, high_jpeg}) {
    EXPECT_EQ(RunCommand("/usr/bin/identify -format '%m %wx%h %Q' '" + p.string() + "'"),
              "JPEG 200x130 90")
        << p;
  }

  Result<ImageBuffer> normal = ReadPresetPreview(*path, false);
  Result<ImageBuffer> high = ReadPresetPreview(*path, true);
  ASSERT_TRUE(normal.ok()) << normal.error().message;
  ASSERT_TRUE(high.ok()) << high.error().message;
  EXPECT_EQ(normal->width(), 200);
  EXPECT_EQ(high->height(), 130);
  // The limits are far apart because JPEG coding shifts colours slightly even in a grey picture,
  // while the lake differs clearly between red and blue.
  EXPECT_LT(ColourSpread(*normal), 16);  // the grey thumbnail on a nearly grey page
  EXPECT_GT(ColourSpread(*high), 40);    // the lake in colour
}

TEST_F(PresetPreviewTest, WithoutRolloverOnePreview) {
  EffectSettings s = DefaultEffectSettings();
  s.rollover = 0;
  Result<std::string> path = SavePreset(folders_, "Plain", s, Lake(), *resampler_);
  ASSERT_TRUE(path.ok()) << path.error().message;
  std::vector<uint8_t> file = ReadBytes(*path);
  EXPECT_EQ(file[14], 0);
  // The four offset bytes are all zero exactly when their bitwise OR is, so no byte order matters
  // here.
  EXPECT_EQ(file[10] | file[11] | file[12] | file[13], 0);
  EXPECT_EQ(file[87], 0xFF);  // the JPEG starts right after the normal block
  EXPECT_EQ(file[88], 0xD8);
  // The highlighted preview of such a file is the normal one.
  Result<ImageBuffer> high = ReadPresetPreview(*path, true);
  ASSERT_TRUE(high.ok());
  EXPECT_EQ(high->width(), 200);
}

TEST_F(PresetPreviewTest, FailuresWriteNothing) {
  EffectSettings s = DefaultEffectSettings();
  // Making the renderer for an absent picture reports nothing yet; the failure appears when
  // SavePreset uses it.
  PresetPreviewRenderer missing =
      PictureFilePreviewRenderer((dir_.path() / "none.jpg").string(), *resampler_);
  EXPECT_FALSE(SavePreset(folders_, "Custom", s, missing, *resampler_).ok());
  EXPECT_FALSE(SavePreset(folders_, "", s, Lake(), *resampler_).ok());
  EXPECT_FALSE(fs::exists(fs::path(folders_.user) / "Custom.ge"));

  fs::path foreign = dir_.path() / "foreign.ge";
  // 200 bytes are more than the longest header of 159, so the file is refused for its signature
  // and not for its length.
  WriteBytes(foreign, std::vector<uint8_t>(200, 'x'));
  EXPECT_FALSE(ReadPresetPreview(foreign.string(), false).ok());
  EXPECT_FALSE(ReadPresetPreview((dir_.path() / "gone.ge").string(), false).ok());
}

}  // namespace
}  // namespace tamo
