/*
 * Checks how navigation buttons are prepared, linked and grouped for index and image pages. A
 * navigation record holds the markup and size of each button; the navigation setters combine it
 * with a page position and write buttons and targets into a tag table. ArrowGroups then joins the
 * buttons found in that table into blocks, so it has to run after they are set. Most tests use
 * text records to keep the expected strings short, and the last one builds records from a setup
 * and follows the growing list of files to copy.
 */
#include "generator/pages/navigation.h"

#include <gtest/gtest.h>

#include "document/navigation_setup.h"
#include "page_fixture.h"

namespace tamo {
namespace {

NavigationRecord TextRecord(InapplicableButtonMode mode) {
  NavigationRecord r;
  // The position in this list is the button's index, so the order must match the kButton
  // constants.
  r.html = {"First", "Prev", "Up", "Next", "Last", "Play", "Pause", "Home"};
  r.text_only = true;
  r.mode = mode;
  return r;
}

// Starts from a fresh table so that no value carries over between cases. Up is returned last,
// unlike its place in the record.
std::vector<std::string> IndexButtons(const NavigationRecord& rec, int page, int pages) {
  TagTable t = TagTable::Main();
  t.ResetValues();
  SetIndexNavigation(t, rec, page, pages, "index.htm", "graphics");
  return {std::string(t.Value(Tag::kNavFirst)), std::string(t.Value(Tag::kNavLeft)),
          std::string(t.Value(Tag::kNavRight)), std::string(t.Value(Tag::kNavLast)),
          std::string(t.Value(Tag::kNavUp))};
}

TEST(IndexNavigationTest, ModesAtTheEnds) {
  // Text spacers are one space longer than the label: five for Prev, six for First.
  const std::string sp5 = "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;";
  const std::string sp6 = sp5 + "&nbsp;";
  struct Case {
    InapplicableButtonMode mode;
    // Pages count from 0, so page 2 of 3 is the last one and its file is index2.htm.
    int page, pages;
    std::vector<std::string> expected;  // first, prev, next, last, up
  } cases[] = {
      {kInapplicableHide,
       0,
       3,
       {"", "", "<a href=\"index1.htm\">Next</a>", "<a href=\"index2.htm\">Last</a>", ""}},
      {kInapplicableSpacers,
       0,
       3,
       {sp6, sp5, "<a href=\"index1.htm\">Next</a>", "<a href=\"index2.htm\">Last</a>", ""}},
      {kInapplicableLoop,
       0,
       3,
       {"First", "<a href=\"index2.htm\">Prev</a>", "<a href=\"index1.htm\">Next</a>",
        "<a href=\"index2.htm\">Last</a>", ""}},
      {kInapplicableShowAll,
       2,
       3,
       {"<a href=\"index.htm\">First</a>", "<a href=\"index1.htm\">Prev</a>", "Next", "Last", ""}},
      {kInapplicableLoop,
       2,
       3,
       {"<a href=\"index.htm\">First</a>", "<a href=\"index1.htm\">Prev</a>",
        "<a href=\"index.htm\">Next</a>", "Last", ""}},
      // Loop mode on a single page: all four plain.
      {kInapplicableLoop, 0, 1, {"First", "Prev", "Next", "Last", ""}},
      {kInapplicableHide,
       1,
       3,
       {"<a href=\"index.htm\">First</a>", "<a href=\"index.htm\">Prev</a>",
        "<a href=\"index2.htm\">Next</a>", "<a href=\"index2.htm\">Last</a>", ""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IndexButtons(TextRecord(c.mode), c.page, c.pages), c.expected)
        << "mode " << c.mode << " page " << c.page << " of " << c.pages;
  }
}

// The spacer takes the size of the very button it replaces, which keeps the others in place.
TEST(IndexNavigationTest, ImageSpacerHasTheButtonSize) {
  NavigationRecord r = TextRecord(kInapplicableSpacers);
  r.text_only = false;
  r.width[kButtonFirst] = 31;
  r.height[kButtonFirst] = 17;
  EXPECT_EQ(IndexButtons(r, 0, 2)[0],
            "<img src=\"graphics/empty.gif\" width=\"31\" height=\"17\" alt=\"\" border=\"0\">");
}

// All three calls work on the same table, so a group that a placement does not use must be
// emptied, not left with its earlier text.
TEST(ArrowGroupsTest, Placements) {
  TagTable t = TagTable::Main();
  t.ResetValues();
  t.Set(Tag::kNavHome, "H");
  t.Set(Tag::kNavFirst, "F");
  t.Set(Tag::kNavLast, "L");
  // play, prev, up, next empty: their spaces remain.
  ArrowGroups(t, kPlacementAround);
  EXPECT_EQ(t.Value(Tag::kUpperArrows), "H  ");
  EXPECT_EQ(t.Value(Tag::kLeftArrows), "F ");
  EXPECT_EQ(t.Value(Tag::kRightArrows), " L");
  EXPECT_EQ(t.Value(Tag::kDownArrows), "");
  // Two spaces after H surround the empty play button; the four between F and L surround the empty
  // prev, up and next.
  EXPECT_EQ(t.Value(Tag::kAllArrows), "H  F    L");
  ArrowGroups(t, kPlacementTopAndBottom);
  EXPECT_EQ(t.Value(Tag::kUpperArrows), "H  F    L");
  EXPECT_EQ(t.Value(Tag::kDownArrows), "H  F    L");
  EXPECT_EQ(t.Value(Tag::kLeftArrows), "");
  ArrowGroups(t, kPlacementNone);
  EXPECT_EQ(t.Value(Tag::kUpperArrows), "");
  // The combined group is filled even when no placement is chosen.
  EXPECT_EQ(t.Value(Tag::kAllArrows), "H  F    L");
}

using ImageNavigationTest = PageFixture;

TEST_F(ImageNavigationTest, TargetsAndUpLink) {
  MakePictures(15);
  ctx_.image_navigation = TextRecord(kInapplicableHide);
  // Picture 14 with 12 thumbnails a page is on the second index page.
  SetImageNavigation(tags_, ctx_, 14, 12, 2, "../graphics");
  EXPECT_EQ(tags_.Value(Tag::kNavUp), "<a href=\"../index1.htm\">Up</a>");
  EXPECT_EQ(tags_.Value(Tag::kIndexPage), "../index1.htm");
  EXPECT_EQ(tags_.Value(Tag::kPrevImage), "p13.htm");
  EXPECT_EQ(tags_.Value(Tag::kNavRight), "") << "hidden on the last picture";
  // A target without a picture is "#", so a link built from it still has a value.
  EXPECT_EQ(tags_.Value(Tag::kNextImage), "#");

  ctx_.image_navigation.mode = kInapplicableShowAll;
  SetImageNavigation(tags_, ctx_, 0, 12, 2, "../graphics");
  EXPECT_EQ(tags_.Value(Tag::kNavFirst), "First") << "plain";
  EXPECT_EQ(tags_.Value(Tag::kFirstImage), "p0.htm") << "a plain button keeps its target";
  EXPECT_EQ(tags_.Value(Tag::kNavRight), "<a href=\"p1.htm\">Next</a>");

  // The mode is still the one that shows plain labels, yet Up comes out empty: frames take
  // precedence over it.
  ctx_.frames_used = true;
  SetImageNavigation(tags_, ctx_, 3, 12, 2, "../graphics");
  EXPECT_EQ(tags_.Value(Tag::kNavUp), "") << "the index stays in its frame";
  EXPECT_EQ(tags_.Value(Tag::kIndexPage), "#");
}

TEST(PrepareNavigationRecordTest, NamesCopyListAndHtml) {
  NavigationSetup setup = DefaultNavigationSetup(TAMO_STAGE_DIR);
  setup.enabled[kButtonUp] = 0;
  // Shared by all the calls below. Each one appends eight entries, so 0, 8, 16 and 24 are the
  // First button of successive calls.
  std::vector<ExtraFile> list;
  // Stands in for reading picture sizes: every button measures 40 by 30.
  auto size = [](const std::string&, int* w, int* h) {
    *w = 40;
    *h = 30;
    return true;
  };
  // The first path is the prefix used in the markup and ends in a slash; the second is the folder
  // the files are copied to.
  NavigationRecord index = PrepareNavigationRecord(setup, "graphics/", "graphics", list, size);
  // The disabled Up button still has its entry; only its markup is left out.
  ASSERT_EQ(list.size(), 8u);
  EXPECT_EQ(list[0].target_name, "first");
  EXPECT_EQ(list[0].target_subfolder, "graphics");
  EXPECT_FALSE(list[0].recolour);
  EXPECT_EQ(index.html[kButtonFirst],
            "<img src=\"graphics/first.gif\" width=\"40\" height=\"30\" alt=\"First\" "
            "border=\"0\">");
  EXPECT_EQ(index.html[kButtonUp], "") << "not used";
  EXPECT_EQ(index.play_image, "graphics/play.gif");
  EXPECT_EQ(index.pause_label, "Pause");

  // The same files again share their names; recoloured ones get new names.
  PrepareNavigationRecord(setup, "../graphics/", "graphics", list, size);
  EXPECT_EQ(list[8].target_name, "first");
  // A new hue makes different pictures from the same sources, so they cannot share the names
  // already in the list.
  setup.hue = 120;
  NavigationRecord image = PrepareNavigationRecord(setup, "../graphics/", "graphics", list, size);
  EXPECT_EQ(list[16].target_name, "first2");
  EXPECT_TRUE(list[16].recolour);
  EXPECT_EQ(image.play_image, "../graphics/play2.gif");
  setup.hue = 200;
  PrepareNavigationRecord(setup, "", "", list, size);
  // first and first2 are both taken, and the 3 is added to first2. The entries clash although this
  // call names no subfolder.
  EXPECT_EQ(list[24].target_name, "first23") << "the counter goes onto the current name";

  setup.bits = kNavigationTextOnly;
  NavigationRecord text = PrepareNavigationRecord(setup, "", "", list, size);
  EXPECT_EQ(text.html[kButtonNext], "Next");
  // Text buttons keep size 0 and do not take the 40 from the size function.
  EXPECT_EQ(text.width[kButtonNext], 0);
  // Five calls of eight: the text-only setup lists its files as well.
  EXPECT_EQ(list.size(), 40u);
}

}  // namespace
}  // namespace tamo
