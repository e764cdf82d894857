// The overlay editor without widgets: field limits and arrow steps, the enabling of the
// background controls, the working copy's list operations and the preview picture with its
// texts expanded for the picture.
#include "editors/overlay/overlay_editor_rules.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "document/storage/gallery_document.h"
#include "editors/overlay/overlay_preview_render.h"
#include "editors/overlay/overlay_preview_tags.h"
#include "editors/overlay/overlay_preview_worker.h"
#include "imaging/decode/image_loader.h"
#include "tests/metadata/tool_run.h"

namespace tamo {
namespace {

const std::string kLake = std::string(TAMO_STAGE_DIR) + "/lake.jpg";  // 640 x 480

TEST(OverlayEditorRules, FieldLimits) {
  struct Case {
    int typed, opacity, margin, offset;
  } cases[] = {
      {250, 100, 250, 250},
      {101, 100, 101, 101},
      {100, 100, 100, 100},
      {0, 0, 0, 0},
      {-5, 0, 0, -5},
      {70000, 100, 65535, 32767},
      {65535, 100, 65535, 32767},
      {-40000, 0, 0, -32768},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClampOverlayOpacity(c.typed), c.opacity) << c.typed;
    EXPECT_EQ(ClampOverlayMargin(c.typed), c.margin) << c.typed;
    EXPECT_EQ(ClampOverlayOffset(c.typed), c.offset) << c.typed;
  }
}

TEST(OverlayEditorRules, ArrowStepsLandOnTheGridAndStayInRange) {
  struct Case {
    int value, step, direction, lo, hi, expected;
  } cases[] = {
      {20, 5, +1, 0, 65535, 25},
      {23, 5, +1, 0, 65535, 25},
      {23, 5, -1, 0, 65535, 20},
      {25, 5, -1, 0, 65535, 20},
      {2, 5, -1, 0, 65535, 0},
      {0, 5, -1, 0, 65535, 0},
      {65533, 5, +1, 0, 65535, 65535},
      {95, 10, +1, 0, 100, 100},
      {100, 10, +1, 0, 100, 100},
      {-10, 5, +1, -32768, 32767, -5},
      {-12, 5, +1, -32768, 32767, -10},
      {-12, 5, -1, -32768, 32767, -15},
      {-32768, 5, -1, -32768, 32767, -32768},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StepOverlayValue(c.value, c.step, c.direction, c.lo, c.hi), c.expected)
        << c.value << " step " << c.step << " dir " << c.direction;
  }
}

TEST(OverlayEditorRules, BackgroundControlsFollowEnableAndFullWidth) {
  struct Case {
    bool enable, full_width, x_margin, others;
  } cases[] = {
      {true, false, true, true},
      {true, true, false, true},
      {false, false, false, false},
      {false, true, false, false},
  };
  for (const Case& c : cases) {
    const BackgroundControls s = BackgroundControlStates(c.enable, c.full_width);
    EXPECT_EQ(s.x_margin, c.x_margin) << c.enable << c.full_width;
    EXPECT_EQ(s.others, c.others) << c.enable << c.full_width;
  }
  // A stored object with both shapes shows full width only; other bits stay.
  const uint32_t both = kOverlayBackground | kOverlayRoundCorners | kOverlayFullWidth;
  EXPECT_EQ(ShownBackgroundFlags(both), kOverlayBackground | kOverlayFullWidth);
  EXPECT_EQ(ShownBackgroundFlags(kOverlayRoundCorners), kOverlayRoundCorners);
}

TEST(OverlayEditorRules, EntryTexts) {
  OverlayObject text = DefaultTextOverlay();
  EXPECT_EQ(OverlayEntryText(text), "Text:   ");
  ASSERT_TRUE(SetOverlayText(text, "%TITLE%"));
  EXPECT_EQ(OverlayEntryText(text), "Text:   %TITLE%");
  OverlayObject image = DefaultImageOverlay();
  ASSERT_TRUE(SetOverlayText(image, "/home/u/logo.png"));
  EXPECT_EQ(OverlayEntryText(image), "Image: /home/u/logo.png");
}

// Kinds in order, to read a list at a glance: "T" text, "I" image.
std::string Kinds(const OverlayDraft& d) {
  std::string s;
  for (const OverlayObject& o : d.objects()) s += o.kind == 1 ? 'T' : 'I';
  return s;
}

TEST(OverlayDraft, AddMoveRemoveKeepTheSelectionOnTheRightObject) {
  OverlayDraft d;
  EXPECT_EQ(d.current(), nullptr);
  EXPECT_FALSE(d.CanMoveUp());
  EXPECT_FALSE(d.CanMoveDown());

  d.AddText();
  EXPECT_FALSE(d.CanMoveUp());
  EXPECT_FALSE(d.CanMoveDown());
  d.AddImage();
  EXPECT_EQ(Kinds(d), "TI");
  EXPECT_EQ(d.selected(), 1);
  EXPECT_TRUE(d.CanMoveUp());
  EXPECT_FALSE(d.CanMoveDown());
  const OverlayObject image = DefaultImageOverlay();
  EXPECT_EQ(std::memcmp(d.current(), &image, sizeof image), 0);

  // Up puts the image first, the lowest layer; the selection follows it.
  d.MoveUp();
  EXPECT_EQ(Kinds(d), "IT");
  EXPECT_EQ(d.selected(), 0);
  EXPECT_FALSE(d.CanMoveUp());
  EXPECT_TRUE(d.CanMoveDown());
  d.MoveUp();  // not possible: nothing changes
  EXPECT_EQ(Kinds(d), "IT");
  d.MoveDown();
  EXPECT_EQ(Kinds(d), "TI");
  EXPECT_EQ(d.selected(), 1);

  // Removing the middle object selects the one that took its place; removing the last selects
  // the new last; removing the only one leaves nothing selected.
  d.AddText();
  d.Select(1);
  d.RemoveSelected();
  EXPECT_EQ(Kinds(d), "TT");
  EXPECT_EQ(d.selected(), 1);
  d.RemoveSelected();
  EXPECT_EQ(d.selected(), 0);
  d.RemoveSelected();
  EXPECT_TRUE(d.empty());
  EXPECT_EQ(d.selected(), -1);
  d.RemoveSelected();  // nothing to remove
  EXPECT_TRUE(d.empty());
}

TEST(OverlayDraft, CopiesTheListAndStoresOnlyOnRequest) {
  OverlayList list;
  list.objects() = {DefaultTextOverlay(), DefaultImageOverlay()};
  list.set_selected(7);  // out of range: the last object is selected
  OverlayDraft d(list);
  EXPECT_EQ(d.selected(), 1);
  d.RemoveSelected();
  d.current()->opacity = 40;
  EXPECT_EQ(list.objects().size(), 2u);
  EXPECT_EQ(list.objects()[0].opacity, 100);

  d.StoreInto(list);
  ASSERT_EQ(list.objects().size(), 1u);
  EXPECT_EQ(list.objects()[0].opacity, 40);
  EXPECT_EQ(list.selected(), 0);

  list.set_selected(0);
  EXPECT_EQ(OverlayDraft(list).selected(), 0);
  EXPECT_EQ(OverlayDraft(OverlayList{}).selected(), -1);
}

class OverlayPreviewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Result<std::unique_ptr<ResamplerLibrary>> r = ResamplerLibrary::Load();
    ASSERT_TRUE(r.ok()) << r.error().message;
    resampler_ = std::move(*r).release();
  }
  static void TearDownTestSuite() {
    delete resampler_;
    resampler_ = nullptr;
  }

  static OverlayPreviewRequest LakeWithCaption() {
    OverlayPreviewRequest r;
    r.path = kLake;
    r.width_bound = 480;
    r.height_bound = 360;
    OverlayObject o = DefaultTextOverlay();
    EXPECT_TRUE(SetOverlayText(o, "Lake at dawn"));
    r.objects = {o};
    return r;
  }

  static ResamplerLibrary* resampler_;
  TextRenderer renderer_;
};
ResamplerLibrary* OverlayPreviewTest::resampler_ = nullptr;

// Sums the absolute channel differences of two equal-sized pictures over rows [top, bottom)
// counted from the top.
long Difference(const ImageBuffer& a, const ImageBuffer& b, int top, int bottom) {
  long sum = 0;
  for (int y = top; y < bottom; ++y) {
    const auto* pa = reinterpret_cast<const uint8_t*>(a.RowFromTop(y));
    const auto* pb = reinterpret_cast<const uint8_t*>(b.RowFromTop(y));
    for (int x = 0; x < a.width() * 4; ++x) {
      if (x % 4 != 3) sum += std::abs(pa[x] - pb[x]);
    }
  }
  return sum;
}

TEST_F(OverlayPreviewTest, StampsTheCaptionWhereTheBuildPutsIt) {
  OverlayPreviewRequest r = LakeWithCaption();
  ImageBuffer stamped = RenderOverlayPreview(r, *resampler_, renderer_).picture;
  ASSERT_EQ(stamped.width(), 480);
  ASSERT_EQ(stamped.height(), 360);

  // The same picture with an invisible overlay is the plain resampled picture.
  r.objects[0].opacity = 0;
  r.objects[0].flags = 0;
  ImageBuffer plain = RenderOverlayPreview(r, *resampler_, renderer_).picture;
  ASSERT_EQ(plain.width(), 480);
  // The bottom strip (text canvas about 27 pixels high, 10 above the edge) changed; the top
  // half did not.
  EXPECT_GT(Difference(stamped, plain, 360 - 45, 360 - 10), 10000);
  EXPECT_EQ(Difference(stamped, plain, 0, 180), 0);
}

TEST_F(OverlayPreviewTest, SizesTurnsAndFailures) {
  OverlayPreviewRequest r = LakeWithCaption();
  r.quarter_turns = 1;
  ImageBuffer turned = RenderOverlayPreview(r, *resampler_, renderer_).picture;
  // The bounds apply to the turned picture: 480 x 640 fits 480 x 360 as 270 x 360.
  EXPECT_EQ(turned.width(), 270);
  EXPECT_EQ(turned.height(), 360);

  r.quarter_turns = 0;
  r.width_bound = r.height_bound = 0;  // unbounded: the picture keeps its size
  ImageBuffer full = RenderOverlayPreview(r, *resampler_, renderer_).picture;
  EXPECT_EQ(full.width(), 640);
  EXPECT_EQ(full.height(), 480);

  OverlayPreviewRequest none = LakeWithCaption();
  none.objects.clear();
  EXPECT_TRUE(RenderOverlayPreview(none, *resampler_, renderer_).picture.empty());
  OverlayPreviewRequest missing = LakeWithCaption();
  missing.path = std::string(TAMO_STAGE_DIR) + "/no such picture.jpg";
  EXPECT_TRUE(RenderOverlayPreview(missing, *resampler_, renderer_).picture.empty());
}

// A tag-bearing text shows the picture's own values, as the build stamps them: the name the
// clash of two "lake.jpg" gives the second, its number, its caption as typed, the camera name
// from its file unescaped, the gallery title. Without a current picture the sample stands
// alone, with its own EXIF. The live entries keep their names: the preview works on copies.
TEST_F(OverlayPreviewTest, TextsAreExpandedWithThePicturesTags) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(::testing::TempDir()) / "overlay_preview_tags";
  fs::remove_all(dir);
  fs::create_directories(dir / "a");
  fs::create_directories(dir / "b");
  fs::copy_file(kLake, dir / "a/lake.jpg");
  fs::copy_file(kLake, dir / "b/lake.jpg");
  const std::string second = (dir / "b/lake.jpg").string();
  auto tool = testing::RunShell("/usr/bin/exiftool -q -overwrite_original -Model='Cam & <Co>' " +
                                testing::Quote(second) + " 2>&1");
  ASSERT_EQ(tool.exit_code, 0) << tool.out;

  auto created = GalleryDocument::Create(TAMO_STAGE_DIR, (dir / "out/").string());
  ASSERT_TRUE(created.ok());
  GalleryDocument& doc = **created;
  doc.workspace().SetTitle("Trip");
  PictureList& pictures = doc.workspace().pictures();
  ASSERT_EQ(pictures.AddPictureByUser((dir / "a/lake.jpg").string()), kPictureAdded);
  ASSERT_EQ(pictures.AddPictureByUser(second), kPictureAdded);
  {
    PictureList::ListLock lock = pictures.LockList();
    pictures.At(1).short_caption = "Dawn <b>mist</b>\nover the water";
  }

  OverlayPreviewRequest r = LakeWithCaption();
  ASSERT_TRUE(SetOverlayText(r.objects[0],
                             "%tamoShortCaption%|%tamoImageName%|%tamoCurImage%/"
                             "%tamoImagesTotal%|%exifCameraModel%|%tamoGalleryTitle%"));
  r.objects.push_back(DefaultImageOverlay());  // images have no text
  r.objects.push_back(DefaultTextOverlay());
  ASSERT_TRUE(SetOverlayText(r.objects[2], "no tags"));

  r.tags = OverlayPreviewTags::Take(doc, 1, kLake);
  ASSERT_NE(r.tags, nullptr);
  OverlayPreviewResult shown = RenderOverlayPreview(r, *resampler_, renderer_);
  EXPECT_FALSE(shown.picture.empty());
  EXPECT_EQ(shown.texts,
            (std::vector<std::string>{
                "Dawn <b>mist</b>\nover the water|lake2.jpg|2/2|Cam & <Co>|Trip", "no tags"}));
  {
    PictureList::ListLock lock = pictures.LockList();
    EXPECT_EQ(pictures.At(1).base_name, "");
    EXPECT_EQ(pictures.At(1).image_file, "");
  }

  r.tags = OverlayPreviewTags::Take(doc, -1, kLake);
  ASSERT_NE(r.tags, nullptr);
  shown = RenderOverlayPreview(r, *resampler_, renderer_);
  ASSERT_EQ(shown.texts.size(), 2u);
  EXPECT_EQ(shown.texts[0], "|lake.jpg|1/1|Fieldmaster 24|Trip");  // the sample's own camera

  // Without tags the texts are drawn as they stand.
  r.tags = nullptr;
  shown = RenderOverlayPreview(r, *resampler_, renderer_);
  ASSERT_EQ(shown.texts.size(), 2u);
  EXPECT_EQ(shown.texts[0], OverlayText(r.objects[0]));
  fs::remove_all(dir);
}

TEST_F(OverlayPreviewTest, WorkerDeliversTheLatestRequest) {
  std::mutex m;
  std::condition_variable cv;
  std::vector<uint64_t> done;
  {
    OverlayPreviewWorker worker(*resampler_, [&](uint64_t generation, OverlayPreviewResult r) {
      EXPECT_FALSE(r.picture.empty());
      std::lock_guard lock(m);
      done.push_back(generation);
      cv.notify_all();
    });
    for (uint64_t g = 1; g <= 5; ++g) worker.Request(LakeWithCaption(), g);
    std::unique_lock lock(m);
    ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(30),
                            [&] { return !done.empty() && done.back() == 5; }));
  }
  // Requests replaced before they started were never rendered.
  EXPECT_LE(done.size(), 5u);
  for (size_t i = 1; i < done.size(); ++i) EXPECT_LT(done[i - 1], done[i]);
}

}  // namespace
}  // namespace tamo
