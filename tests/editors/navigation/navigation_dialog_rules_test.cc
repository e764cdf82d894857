// The navigation dialog's rules without widgets: the unused-buttons bits, the correction as
// sliders and as the record stores it, the play/pause pairing, GIF names and text fields; and
// the preview worker on real button pictures.
#include "editors/navigation/rules/navigation_dialog_rules.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "editors/navigation/rules/button_preview_worker.h"

namespace tamo {
namespace {

namespace fs = std::filesystem;

TEST(NavigationModeBits, ChoiceClearsBitsOneToFourAndKeepsTheRest) {
  struct Case {
    int32_t before;
    InapplicableButtonMode mode;
    int32_t after;
  };
  const Case cases[] = {
      {0x06, kInapplicableLoop, 0x08},  // spacers replaced by loop alone
      {0x07, kInapplicableLoop, 0x09},  // "Text only" survives
      {0x00, kInapplicableHide, 0x02},
      {0x08, kInapplicableSpacers, 0x06},
      {0x02, kInapplicableShowAll, 0x10},
      {0x21, kInapplicableHide, 0x23},  // bits above 4 are not the choice's
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BitsWithMode(c.before, c.mode), c.after) << c.before << " " << c.mode;
    // Opening the dialog on the written bits shows the same entry again.
    EXPECT_EQ(InapplicableModeOf(c.after), c.mode);
  }
  // Bit 3 together with bit 1 reads as "Hide", not as the loop.
  EXPECT_EQ(InapplicableModeOf(0x0A), kInapplicableHide);
  EXPECT_EQ(InapplicableModeOf(0x00), kInapplicableShowAll);
}

TEST(NavigationPlacement, EntriesAndOutOfRangeValues) {
  EXPECT_EQ(kPlacementEntries[0], "Top       ");
  EXPECT_EQ(kPlacementEntries[1], "Bottom    ");
  EXPECT_EQ(PlacementEntryOf(kPlacementAround), 3);
  EXPECT_EQ(PlacementEntryOf(5), 0);
  EXPECT_EQ(PlacementEntryOf(-1), 0);
}

TEST(NavigationCorrection, SlidersBothWays) {
  struct Case {
    CorrectionSliders sliders;
    ColorCorrection value;
    CorrectionSliders back;  // truncation may land one step lower
  };
  const Case cases[] = {
      {{0, 50, 50}, {-1, 0, 1.0f}, {0, 50, 50}},
      {{1, 0, 0}, {0, -255, 0.0f}, {1, 0, 0}},
      {{101, 100, 100}, {359, 255, 4.0f}, {101, 100, 100}},
      {{51, 25, 25}, {179, -128, 0.5f}, {50, 24, 25}},
      {{2, 99, 75}, {3, 249, 2.5f}, {1, 98, 75}},
  };
  for (const Case& c : cases) {
    const ColorCorrection v = CorrectionOf(c.sliders);
    EXPECT_EQ(v.hue, c.value.hue);
    EXPECT_EQ(v.saturation_delta, c.value.saturation_delta);
    EXPECT_FLOAT_EQ(v.lightness, c.value.lightness);
    EXPECT_EQ(SlidersOf(c.value), c.back);
  }
  // Presets land on the slider the truncating formula gives: Red 359 / 0 / 1.8.
  EXPECT_EQ(SlidersOf(kColorPresets[1].correction), (CorrectionSliders{101, 50, 63}));
}

TEST(NavigationCorrection, RecordKeepsThousandthsRounded) {
  NavigationSetup setup{};
  StoreCorrection(&setup, kColorPresets[0].correction);  // White: 3.8 as a float is 3.7999...
  EXPECT_EQ(setup.hue, 0);
  EXPECT_EQ(setup.saturation, -255);
  EXPECT_EQ(setup.lightness, 3800);
  StoreCorrection(&setup, kNeutralCorrection);
  EXPECT_EQ(setup.hue, -1);
  EXPECT_EQ(setup.saturation, 0);
  EXPECT_EQ(setup.lightness, 1000);
  setup.lightness = 700;
  EXPECT_FLOAT_EQ(CorrectionOfSetup(setup).lightness, 0.7f);
}

TEST(NavigationEnables, PlayAndPauseFollowEachOther) {
  NavigationSetup setup{};
  SetButtonEnabled(&setup, kButtonPlay, true);
  EXPECT_EQ(setup.enabled[kButtonPause], 1);
  SetButtonEnabled(&setup, kButtonPause, false);
  EXPECT_EQ(setup.enabled[kButtonPlay], 0);
  SetButtonEnabled(&setup, kButtonNext, true);
  EXPECT_EQ(setup.enabled[kButtonNext], 1);
  EXPECT_EQ(setup.enabled[kButtonPlay], 0);
  SetButtonEnabled(&setup, 8, true);  // no such slot: nothing changes
}

TEST(NavigationFields, GifNamesAndCutTexts) {
  EXPECT_TRUE(IsGifPath("/a/first.GIF"));
  EXPECT_TRUE(IsGifPath("x.gif.gif"));
  EXPECT_FALSE(IsGifPath("/a.gif/first.png"));
  EXPECT_FALSE(IsGifPath("first.gifs"));
  EXPECT_FALSE(IsGifPath("gif"));
  char field[6];
  CopyToField(field, sizeof field, "abcdefgh");
  EXPECT_STREQ(field, "abcde");
  // "é" is two bytes: it does not fit after "abcd" and is left out whole.
  CopyToField(field, sizeof field, "abcd\xC3\xA9");
  EXPECT_STREQ(field, "abcd");
}

// The worker on a GIF, a PNG and a missing file, collecting its deliveries.
class PreviewWorkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tamo-navworker-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    gif_ = (dir_ / "first.gif").string();
    png_ = (dir_ / "next.png").string();
    const std::string cmd = "/usr/bin/convert -size 20x10 xc:'#806040' " + gif_ +
                            " && /usr/bin/convert -size 20x10 xc:'#806040' " + png_;
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::shared_ptr<const ButtonPreviews> WaitFor(uint64_t generation) {
    std::unique_lock lock(mutex_);
    cv_.wait_for(lock, std::chrono::seconds(20),
                 [&] { return last_ && last_->generation >= generation; });
    return last_;
  }

  ButtonPreviewWorker::Deliver Collect() {
    return [this](std::shared_ptr<const ButtonPreviews> p) {
      std::lock_guard lock(mutex_);
      ++deliveries_;
      last_ = std::move(p);
      cv_.notify_all();
    };
  }

  fs::path dir_;
  std::string gif_, png_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::shared_ptr<const ButtonPreviews> last_;
  int deliveries_ = 0;
};

TEST_F(PreviewWorkerTest, RecolorsGifsOnlyAndTheNewestRequestWins) {
  ButtonPreviewWorker worker(0xFFFFFF, Collect());
  std::array<std::string, kButtonSlots> paths;
  paths[0] = gif_;
  paths[3] = png_;
  paths[4] = (dir_ / "missing.gif").string();
  worker.SetPaths(paths);
  uint64_t g = 0;
  for (int hue = 0; hue < 50; ++hue) g = worker.SetCorrection({hue * 7, 0, 1.5f});
  std::shared_ptr<const ButtonPreviews> p = WaitFor(g);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->generation, g);
  EXPECT_EQ(p->correction.hue, 49 * 7);
  {
    std::lock_guard lock(mutex_);
    EXPECT_LE(deliveries_, 51);  // merged, never one behind the other for ever
  }
  const ButtonPreviewSlot& gif = p->buttons[0];
  ASSERT_TRUE(gif.source && gif.plain && gif.corrected);
  EXPECT_NE(gif.corrected->At(0, 0), gif.plain->At(0, 0));
  EXPECT_EQ(gif.plain->At(0, 0) >> 24, 0xFFu);
  const ButtonPreviewSlot& png = p->buttons[3];
  ASSERT_TRUE(png.source && png.plain);
  EXPECT_FALSE(png.gif);
  EXPECT_EQ(png.corrected, nullptr);
  // A file that does not decode gives no preview at all; an empty slot neither.
  EXPECT_EQ(p->buttons[4].source, nullptr);
  EXPECT_EQ(p->buttons[4].plain, nullptr);
  EXPECT_EQ(p->buttons[1].plain, nullptr);
}

TEST(OverPageColor, BlendsByAlpha) {
  ImageBuffer b;
  ASSERT_TRUE(b.Allocate(2, 1));
  b.At(0, 0) = 0x00FF0000u;                              // transparent red: the page shows
  b.At(1, 0) = 0xFF0000FFu;                              // opaque blue stays
  const ImageBuffer out = OverPageColor(b, 0x00112233);  // page 0xBBGGRR: red 0x33
  EXPECT_EQ(out.At(0, 0), 0xFF332211u);
  EXPECT_EQ(out.At(1, 0), 0xFF0000FFu);
}

}  // namespace
}  // namespace tamo
