/*
 * Checks the choice list for a picture's texts from both sides: the strings shown for caption,
 * link and custom texts, and the way back from a list index to the choice it means. Both sides
 * must agree on one order: caption, link, custom texts, then the entry that adds one.
 */
#include "ui/rules/choice_items.h"

#include <gtest/gtest.h>

namespace tamo {
namespace {

// A text with more lines is cut after the first and marked with " ...", while an empty text leaves
// just its label.
TEST(ChoiceItems, PictureTextsShowTheirFirstLineAndEndWithAdd) {
  const std::vector<std::string> items =
      PictureTextItems("Harbour at dawn\nsecond line", "", {"© 2024", ""});
  const std::vector<std::string> want = {"Caption: Harbour at dawn ...", "Link:", "Custom1: © 2024",
                                         "Custom2:", "<Add New Custom Text>"};
  EXPECT_EQ(items, want);
  // With no custom texts the caption, link and add entries remain, which makes 3.
  EXPECT_EQ(PictureTextItems("", "", {}).size(), 3u);
}

TEST(ChoiceItems, IndexesMapToTheirTexts) {
  struct Case {
    int index;
    PictureTextChoice::Kind kind;
    int number;
  };
  // With 3 custom texts, indexes 2 to 4 are custom numbers 1 to 3 (index 4 gives 4 - 1 = 3) and
  // index 5 is the add entry. Anything outside 0 to 5, including -1 for no selection, gives kNone.
  const Case cases[] = {{0, PictureTextChoice::kCaption, 0},   {1, PictureTextChoice::kLink, 0},
                        {2, PictureTextChoice::kCustom, 1},    {4, PictureTextChoice::kCustom, 3},
                        {5, PictureTextChoice::kAddCustom, 0}, {6, PictureTextChoice::kNone, 0},
                        {-1, PictureTextChoice::kNone, 0}};
  for (const Case& c : cases) {
    const PictureTextChoice got = PictureTextChoiceAt(c.index, 3);
    EXPECT_EQ(got.kind, c.kind) << c.index;
    EXPECT_EQ(got.custom_number, c.number) << c.index;
  }
}

}  // namespace
}  // namespace tamo
