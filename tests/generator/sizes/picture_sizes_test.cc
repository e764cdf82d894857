/*
 * Checks which extra image sizes are planned for a picture and how the finished sizes are listed
 * in a srcset string. The planning cases are a table run through one parameterised test; the
 * srcset tests build their PictureSizes by hand and pass a link function that puts the folder in
 * front of each name.
 */
#include "generator/sizes/picture_sizes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tamo {
namespace {

// One row of the table: "one" is the size of the normal image, "source" that of the full picture,
// and "want" the extra files in the expected order.
struct PlanCase {
  const char* name;
  SizeOptions options;
  Size one, source;
  std::vector<SizedFile> want;
};

// Shortens the expected entries of image files, which all carry density 1; thumbnails with other
// densities are written out in full.
SizedFile F(const char* name, int w, int h) { return SizedFile{name, {w, h}, 1}; }

class PlanImageSizesTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlanImageSizesTest, Plans) {
  const PlanCase& c = GetParam();
  // Compares names, sizes and order, so a surplus file fails as well as an absent one.
  EXPECT_EQ(PlanImageSizes(c.options, c.one, c.source, "a.jpg"), c.want);
}

// As the rows show, the second option selects the steps: 0 gives only the 2x copy, 1 adds 0.5x and
// 0.75x, and 2 adds 1.5x. In SmallImage, 0.75 * 250 = 187.5 goes down to the even 186, and the
// half size is dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlanImageSizesTest,
    ::testing::Values(
        PlanCase{"OneSizeAsTheFactorySettings", {1, 0, 1, false}, {1600, 1200}, {4000, 3000}, {}},
        PlanCase{"TwiceForDenseScreens",
                 {2, 0, 1, false},
                 {1600, 1200},
                 {4000, 3000},
                 {F("2x/a.jpg", 3200, 2400)}},
        PlanCase{
            "StepsBelowAndTwice",
            {2, 1, 1, false},
            {1600, 1200},
            {4000, 3000},
            {F("0.5x/a.jpg", 800, 600), F("0.75x/a.jpg", 1200, 900), F("2x/a.jpg", 3200, 2400)}},
        PlanCase{"StepsAboveToo",
                 {2, 2, 1, false},
                 {1600, 1200},
                 {4000, 3000},
                 {F("0.5x/a.jpg", 800, 600), F("0.75x/a.jpg", 1200, 900),
                  F("1.5x/a.jpg", 2400, 1800), F("2x/a.jpg", 3200, 2400)}},
        // Never larger than the picture: the largest is the whole of it.
        PlanCase{"TwiceCutToThePicture",
                 {2, 0, 1, false},
                 {1600, 1200},
                 {2000, 1500},
                 {F("2x/a.jpg", 2000, 1500)}},
        // A picture barely larger than its image gets no near copy, and one the image already
        // shows whole gets nothing larger.
        PlanCase{"NoNearCopy",
                 {2, 2, 1, false},
                 {1600, 1200},
                 {1700, 1275},
                 {F("0.5x/a.jpg", 800, 600), F("0.75x/a.jpg", 1200, 900)}},
        PlanCase{"WholePictureAlready", {2, 0, 1, false}, {1200, 900}, {1200, 900}, {}},
        // 1.5x and 2x cut to the same picture size give one file.
        PlanCase{
            "CutStepsMerge",
            {2, 2, 1, false},
            {1600, 1200},
            {2200, 1650},
            {F("0.5x/a.jpg", 800, 600), F("0.75x/a.jpg", 1200, 900), F("1.5x/a.jpg", 2200, 1650)}},
        PlanCase{
            "Portrait", {2, 0, 1, false}, {900, 1200}, {3000, 4000}, {F("2x/a.jpg", 1800, 2400)}},
        // Steps too small to be worth a file are left out; widths stay even.
        PlanCase{
            "SmallImage", {1, 1, 1, false}, {250, 186}, {1000, 750}, {F("0.75x/a.jpg", 186, 138)}}),
    [](const auto& info) { return std::string(info.param.name); });

// The normal image is not in the list but is passed with its width and sorted in: 1600 lands
// between 800 and 3200, or last if nothing is larger. Without extra sizes the result is empty, not
// a list of one.
TEST(Srcset, ListsTheImageAmongItsSizesByWidth) {
  PictureSizes sizes;
  sizes.images = {F("0.5x/a.jpg", 800, 600), F("2x/a.jpg", 3200, 2400)};
  auto link = [](std::string_view name) { return "../images/" + std::string(name); };
  EXPECT_EQ(ImageSrcset(sizes, "a.jpg", 1600, link),
            "../images/0.5x/a.jpg 800w, ../images/a.jpg 1600w, ../images/2x/a.jpg 3200w");
  sizes.images = {F("0.5x/a.jpg", 800, 600)};
  EXPECT_EQ(ImageSrcset(sizes, "a.jpg", 1600, link),
            "../images/0.5x/a.jpg 800w, ../images/a.jpg 1600w");
  EXPECT_EQ(ImageSrcset(PictureSizes{}, "a.jpg", 1600, link), "");
}

// Thumbnails are told apart by density instead of width, so their pixel sizes can stay unset. The
// plain thumbnail comes first as 1x, and again no extra sizes means an empty string.
TEST(Srcset, ThumbnailsByDensity) {
  PictureSizes sizes;
  sizes.thumbs = {SizedFile{"2x/a_s.jpg", {}, 2}, SizedFile{"3x/a_s.jpg", {}, 3}};
  auto link = [](std::string_view name) { return "thumbs/" + std::string(name); };
  EXPECT_EQ(ThumbSrcset(sizes, "a_s.jpg", link),
            "thumbs/a_s.jpg 1x, thumbs/2x/a_s.jpg 2x, thumbs/3x/a_s.jpg 3x");
  EXPECT_EQ(ThumbSrcset(PictureSizes{}, "a_s.jpg", link), "");
}

}  // namespace
}  // namespace tamo
