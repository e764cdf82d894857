// The memory budget of a build's pictures: pictures that fit wait for each other, however
// many workers there are; one that needs more than all of it is not made.

#include "build_fixture.h"

namespace tamo {
namespace {

TEST_F(BuildFixture, PicturesThatFitOneAtATimeAreAllMadeByManyWorkers) {
  // A 1200 x 900 PNG holds about 13 MB while it is decoded; 20 MiB holds one at a time.
  const char* colours[] = {"red-blue",    "red-green", "gold-navy",
                           "white-black", "cyan-pink", "olive-gray"};
  const int kPictures = 6;
  for (int i = 0; i < kPictures; ++i) {
    Add(MakePicture("src/p" + std::to_string(i) + ".png", std::string("gradient:") + colours[i],
                    "1200x900"));
  }
  // 36 MB of pixels alone.
  Add(MakePicture("src/large.png", "gradient:gold-green", "3000x3000"));
  memory_budget_ = uint64_t{20} << 20;
  jobs_ = 4;
  ASSERT_EQ(Build(kBuildAll), BuildResult::kOk) << error_;
  for (int i = 0; i < kPictures; ++i) {
    EXPECT_TRUE(Exists("images/p" + std::to_string(i) + ".jpg")) << i;
    EXPECT_TRUE(Exists("thumbs/p" + std::to_string(i) + "_s.jpg")) << i;
    EXPECT_EQ(picture(i).image_width, 480);
  }
  EXPECT_FALSE(Exists("images/large.jpg"));
  EXPECT_FALSE(Exists("thumbs/large_s.jpg"));

  // With the default budget the large one is made too.
  memory_budget_ = 0;
  ASSERT_EQ(Build(kBuildAll), BuildResult::kOk) << error_;
  EXPECT_TRUE(Exists("images/large.jpg"));
}

}  // namespace
}  // namespace tamo
