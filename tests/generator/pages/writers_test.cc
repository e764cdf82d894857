/*
 * Runs the page writers against a throwaway gallery and checks the text they put out. PageFixture
 * supplies the shared state: the pictures, the context ctx_ with its settings, the tag table tags_
 * and the step step_. A test changes that state first, then either calls WriteAll and reads the
 * finished files back from the output folder, or calls one builder directly and compares its
 * string or tag values. Values derived from settings, such as the table strings, have to be
 * rebuilt after the settings change. The two gallery tests near the end loop over gallery and
 * slide-show types and hand the collected page scripts to node for a syntax check.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "document/fixed_text.h"
#include "generator/pages/image_pages.h"
#include "generator/pages/index_pages.h"
#include "generator/pages/page_attributes.h"
#include "generator/pages/page_name_tags.h"
#include "generator/pages/picture_tags.h"
#include "generator/pages/slide_show.h"
#include "generator/tags/expand.h"
#include "page_fixture.h"

namespace fs = std::filesystem;

namespace tamo {
namespace {

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa". The text must match exactly, so counting "<td>" leaves out cells that carry
// attributes.
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

using WritersTest = PageFixture;

// Twelve cells fill a page, so 25 pictures split into 12, 12 and 1 and need three files. The first
// file has no number, which puts file numbers one behind page numbers: page 2 is index1.htm.
TEST_F(WritersTest, PaginatesTwentyFivePicturesAtThreeByFour) {
  MakePictures(25);
  ctx_.settings.slide_show.type = kSlideShowSeparatePage;
  ASSERT_EQ(WriteAll().message(), "");
  EXPECT_TRUE(Exists("index.htm") && Exists("index1.htm") && Exists("index2.htm"));
  EXPECT_FALSE(Exists("index3.htm"));
  EXPECT_EQ(Count(Read("index.htm"), "<td>"), 12);
  EXPECT_EQ(Count(Read("index1.htm"), "<td>"), 12);
  std::string last = Read("index2.htm");
  // A page that is not full stops after its last picture: one row with one cell, and no empty
  // cells to fill up the grid.
  EXPECT_EQ(Count(last, "<td>"), 1);
  EXPECT_EQ(Count(last, "<tr>"), 1);

  std::string middle = Read("index1.htm");
  EXPECT_NE(middle.find("Page 2 of 3"), std::string::npos) << "tamoIndexCur / tamoIndexTotal";
  // The page before page 2 is the unnumbered index.htm, so the link cannot be formed by just
  // lowering the number in the file name.
  EXPECT_NE(middle.find("<a href=\"index.htm\"><img src=\"graphics/prev.gif\""), std::string::npos);
  EXPECT_NE(middle.find("<a href=\"index2.htm\"><img src=\"graphics/next.gif\""),
            std::string::npos);
  // The play link starts the separate slide show at this page's first picture.
  EXPECT_NE(middle.find("href=\"pages/sshow.htm#12\""), std::string::npos);
  // First picture of page 2 shows in the first cell, numbered from 1.
  EXPECT_NE(middle.find("thumbs/p12_s.jpg"), std::string::npos);
}

// Alt texts that expand to nothing describe the picture: its caption as plain text, else its
// number; a template that gives text is kept. The separate slide show opens on the first
// picture, so that it shows one without its script.
TEST_F(WritersTest, EmptyAltTextsDescribeThePicture) {
  MakePictures(3);
  // Covers the whole way from caption to plain text: the tags go, the line break and the double
  // space each become one space, and the quotes are escaped for the attribute.
  pictures_[0]->short_caption = "Lake <b>at\r\ndawn</b>  \"north\"";
  pictures_[1]->short_caption = "";
  // A caption of blanks counts as empty, so picture 3 falls back to its number just as picture 2
  // does.
  pictures_[2]->short_caption = "  ";
  SetText(ctx_.settings.image_alt, "");
  // This template expands to text, "3" for a gallery of three, so it wins over the captions and
  // all three thumbnails carry the same alt text.
  SetText(ctx_.settings.thumbnail_alt, "%tamoImagesTotal%");
  ctx_.settings.slide_show.type = kSlideShowSeparatePage;
  ASSERT_EQ(WriteAll().message(), "");
  EXPECT_EQ(Count(Read("index.htm"), "alt=\"3\""), 3);
  EXPECT_NE(Read("pages/p0.htm").find("alt=\"Lake at dawn &quot;north&quot;\""), std::string::npos);
  EXPECT_NE(Read("pages/p1.htm").find("alt=\"Picture 2 of 3\""), std::string::npos);
  EXPECT_NE(Read("pages/p2.htm").find("alt=\"Picture 3 of 3\""), std::string::npos);

  // A template that expands to a blank is treated like one that expands to nothing, so the
  // thumbnails now take the caption or the number as well.
  SetText(ctx_.settings.thumbnail_alt, " ");
  ASSERT_EQ(WriteAll().message(), "");
  std::string index = Read("index.htm");
  EXPECT_NE(index.find("alt=\"Lake at dawn &quot;north&quot;\""), std::string::npos);
  EXPECT_NE(index.find("alt=\"Picture 3 of 3\""), std::string::npos);
  EXPECT_NE(Read("pages/sshow.htm").find("id=\"pic\" src=\"../images/p0.jpg\""), std::string::npos);
}

// Having no pictures is a success with no output, not an error: the status message stays empty and
// no HTML file appears.
TEST_F(WritersTest, EmptyGalleryWritesNoIndexPage) {
  MakePictures(0);
  ASSERT_EQ(WriteAll().message(), "");
  EXPECT_TRUE(HtmlFiles().empty());
}

TEST_F(WritersTest, NoTableTagsGivesBareCells) {
  ctx_.settings.option_bits |= kNoTableTags;
  // The table strings are computed from the settings, so they must be made again after option_bits
  // changes. The item template is replaced only afterwards, because this assignment overwrites the
  // whole structure.
  ctx_.table_strings = MakeTableStrings(ctx_.settings);
  ctx_.table_strings.item_template = "[%tamoCurImage%]";
  std::string table;
  // The second argument is the zero-based index of the first picture, while tamoCurImage counts
  // from 1. Starting at 1 with the fixture's five pictures therefore gives 2 to 5.
  ASSERT_TRUE(BuildThumbnailTable(step_, 1, table).ok());
  EXPECT_EQ(table, "[2][3][4][5]");
  ctx_.settings.option_bits = 0;
  ctx_.table_strings = MakeTableStrings(ctx_.settings);
  EXPECT_EQ(ctx_.table_strings.table_open,
            "<table border=\"0\" bordercolor=\"#3366CC\" cellpadding=\"5\" cellspacing=\"5\" "
            "bgcolor=\"\">\r\n<tbody align=\"center\" valign=\"middle\">");
}

// The name is a script string inside an attribute (\x27); the paths are URLs (%27).
TEST_F(WritersTest, RolloverEscapesApostrophes) {
  pictures_[0]->image_file = "it's.jpg";
  pictures_[0]->thumbnail_file = "it's_s.jpg";
  ctx_.rollover_enabled = true;
  // With the cell reduced to the rollover code, the table text begins with exactly the part under
  // test, right after the table and row openings.
  ctx_.table_strings.item_template = "%tamoRolloverCode%";
  std::string table;
  ASSERT_TRUE(BuildThumbnailTable(step_, 0, table).ok());
  // The picture's name gets an "n" in front, so "it's" becomes nit\x27s. Moving the mouse over
  // shows the _s2 thumbnail and moving it out brings back the plain _s one.
  EXPECT_TRUE(
      table.starts_with(ctx_.table_strings.table_open + "<tr>\r\n" +
                        "  onmouseover='tamoSetThumb(\"nit\\x27s\",\"thumbs/it%27s_s2.jpg\")' \r\n"
                        "  onmouseout='tamoSetThumb(\"nit\\x27s\",\"thumbs/it%27s_s.jpg\")' \r\n"))
      << table;
  // The preload list holds the _s2 thumbnails, beginning with the picture whose index is passed,
  // and escapes their paths as the rollover code does.
  std::string script = PreloadScript(ctx_, 0);
  EXPECT_NE(script.find("Preload(\"thumbs/it%27s_s2.jpg\",\"thumbs/p1_s2.jpg\","),
            std::string::npos);
  EXPECT_TRUE(script.ends_with(");\r\n// - stop hiding          -->\r\n</script>\r\n"));
}

TEST_F(WritersTest, PageAttributes) {
  PageAttributes(tags_, ctx_, PageKind::kIndex);
  // An unset table colour yields a pair of quotes rather than nothing, so an attribute written
  // without quotes of its own in a template still has a value.
  EXPECT_EQ(tags_.Value(Tag::kTableBgColor), "\"\"");
  EXPECT_EQ(tags_.Value(Tag::kBgColor), "#ECECF2");
  EXPECT_EQ(tags_.Value(Tag::kCharset), "utf-8");
  EXPECT_EQ(tags_.Value(Tag::kPageColors),
            "text=\"#000000\" link=\"#0000FF\" vlink=\"#800080\" alink=\"#CC0000\"");
  // Index pages and image pages have separate background images. Only the file name of each
  // setting survives: the path in the page points into the graphics folder, with "../" in front
  // for image pages because they lie one folder deeper.
  ctx_.settings.use_background_image = 1;
  SetText(ctx_.settings.background_image, "/somewhere/paper.png");
  ctx_.image_background_image = "/somewhere/wall.jpg";
  // Choosing the default page colours empties the colour attributes altogether, so the browser's
  // own colours apply.
  ctx_.settings.default_page_colors = 1;
  PageAttributes(tags_, ctx_, PageKind::kIndex);
  EXPECT_EQ(tags_.Value(Tag::kBgImage), "graphics/paper.png");
  EXPECT_EQ(tags_.Value(Tag::kPageColors), "");
  PageAttributes(tags_, ctx_, PageKind::kImage);
  EXPECT_EQ(tags_.Value(Tag::kBgImage), "../graphics/wall.jpg");
  EXPECT_EQ(tags_.Value(Tag::kBgColor), "");
  EXPECT_EQ(tags_.Value(Tag::kPageColors), "");
  ImageBorderTags(tags_, ctx_);
  EXPECT_EQ(tags_.Value(Tag::kImageBorderSize2), "2");
  // Without a colour the tag becomes a quoted empty value, and a width of 0 gives a second size of
  // -1; it is not held at 0.
  ctx_.image_border_color.clear();
  ctx_.image_border_width = 0;
  ImageBorderTags(tags_, ctx_);
  EXPECT_EQ(tags_.Value(Tag::kImageBorderColor), "\"\"");
  EXPECT_EQ(tags_.Value(Tag::kImageBorderSize2), "-1");
}

TEST_F(WritersTest, FrameSetTags) {
  MakePictures(4);
  // The widths differ, and the widest is neither first nor last, so it matters which thumbnail the
  // frame width is worked out from.
  int widths[] = {100, 120, 80, 110};
  for (int i = 0; i < 4; ++i) pictures_[static_cast<size_t>(i)]->thumbnail_width = widths[i];
  ctx_.columns = 5;
  TagTable frame = TagTable::FrameSet();
  SetFrameSetTags(frame, ctx_);
  EXPECT_EQ(frame.Value(FrameTag::kIndexFrameWidth), "725");
  // The height follows the configured rows, not the filled ones. Four pictures fit into one row of
  // five columns, yet three rows are counted: 105 * 3 + 80 = 395.
  EXPECT_EQ(frame.Value(FrameTag::kIndexFrameHeight), std::to_string((5 + 10 + 90) * 3 + 80));
  EXPECT_EQ(frame.Value(FrameTag::kFirstImagePagePath), "pages/p0.htm");
  EXPECT_EQ(frame.Value(FrameTag::kFirstImagePage), "p0");
  struct Case {
    ThumbnailLinkTarget target;
    const char* path;
    const char* name;
  } cases[] = {
      {kLinkImage, "images/p0.jpg", "p0"},
      {kLinkCustom, "about:blank", ""},
      {kLinkNothing, "about:blank", ""},
  };
  // The same tag table is filled again for each target, so a value left over from the previous
  // case would show up as a mismatch. Targets without a page or image of their own load
  // about:blank and have no name.
  for (const Case& c : cases) {
    ctx_.settings.link_target = c.target;
    SetFrameSetTags(frame, ctx_);
    EXPECT_EQ(frame.Value(FrameTag::kFirstImagePagePath), c.path) << c.target;
    EXPECT_EQ(frame.Value(FrameTag::kFirstImagePage), c.name) << c.target;
  }
  // Kept out of the table above because the expected path contains the test folder, which is known
  // only at run time.
  ctx_.settings.link_target = kLinkOriginalImage;
  SetFrameSetTags(frame, ctx_);
  EXPECT_EQ(frame.Value(FrameTag::kFirstImagePagePath), "file://" + dir_ + "/src/p0.jpg");
  // With no first picture both tags are empty; about:blank stands only for link targets that lead
  // to no file.
  MakePictures(0);
  ctx_.settings.link_target = kLinkImagePage;
  SetFrameSetTags(frame, ctx_);
  EXPECT_EQ(frame.Value(FrameTag::kFirstImagePagePath), "");
  EXPECT_EQ(frame.Value(FrameTag::kFirstImagePage), "");
}

TEST_F(WritersTest, SlideShowOneScript) {
  MakePictures(3);
  const char* names[] = {"a.jpg", "b.jpg", "c.jpg"};
  for (int i = 0; i < 3; ++i) pictures_[static_cast<size_t>(i)]->image_file = names[i];
  // The list is written for pages inside the pages folder, hence the "../". The space before the
  // closing parenthesis is part of the expected text.
  EXPECT_EQ(SlideShowImageList(ctx_),
            "new Array('../images/a.jpg','../images/b.jpg','../images/c.jpg' )");
  ctx_.settings.slide_show.loop = 1;
  ctx_.settings.slide_show.transition = 0;
  Result<std::string> script = MakeSlideShowScript1(ctx_);
  ASSERT_TRUE(script.ok());
  EXPECT_NE(script->find("speed: 3000,"), std::string::npos);
  // The transition number is put into the script as it is and compared there, so transition 0
  // gives "0 == 2", which JavaScript evaluates to false.
  EXPECT_NE(script->find("fade: 0 == 2,"), std::string::npos);
  EXPECT_NE(script->find("loop: true,"), std::string::npos);
  EXPECT_NE(script->find("play: \"../graphics/play.gif\","), std::string::npos);
  EXPECT_NE(script->find("images: new Array('../images/a.jpg'"), std::string::npos);
  EXPECT_EQ(script->find('%'), std::string::npos) << "every conversion filled";

  ctx_.installation_folder = dir_;  // no templates there
  Result<std::string> missing = MakeSlideShowScript1(ctx_);
  ASSERT_FALSE(missing.ok());
  // The message names the template by its bare file name, without the folder in which it was
  // looked for.
  EXPECT_EQ(missing.error().message, "Can't read from file t_ss1.js: No such file or directory");
}

TEST_F(WritersTest, AutorunStartPages) {
  // The expected values use backslashes because autorun.inf is read by Windows. The number after
  // "#" depends on the show: the separate page counts pictures from 0, while a show inside the
  // image pages is started with 1. Where the wanted page does not exist, the first index page
  // takes its place.
  struct Case {
    AutorunMode mode;
    SlideShowType show;
    bool no_image_pages;
    const char* expected;
  } cases[] = {
      {kAutorunFirstIndexPage, kSlideShowNone, false, "index.htm"},
      {kAutorunFirstImagePage, kSlideShowNone, false, "pages\\p0.htm"},
      {kAutorunFirstImagePage, kSlideShowNone, true, "index.htm"},
      {kAutorunSlideShow, kSlideShowSeparatePage, false, "pages\\sshow.htm#0"},
      {kAutorunSlideShow, kSlideShowInImagePages, false, "pages\\p0.htm#1"},
      {kAutorunSlideShow, kSlideShowNone, false, "index.htm"},
  };
  for (const Case& c : cases) {
    ctx_.settings.autorun = c.mode;
    ctx_.settings.slide_show.type = c.show;
    ctx_.no_image_pages = c.no_image_pages;
    EXPECT_EQ(AutorunStartPage(ctx_), c.expected) << c.mode << " " << c.show;
  }
  // The loop ends with no slide show set, so the state for the file test is set up afresh here.
  ctx_.settings.autorun = kAutorunSlideShow;
  ctx_.settings.slide_show.type = kSlideShowSeparatePage;
  ctx_.no_image_pages = false;
  // Besides writing autorun.inf, WriteAutorun must queue exactly one file for copying, the tse.exe
  // that the "open" line starts. Comparing with the earlier length leaves room for entries already
  // in the list.
  size_t before = ctx_.copy_list.size();
  WriteAutorun(step_);
  EXPECT_EQ(Read("autorun.inf"), "[autorun]\r\nopen=tse.exe \"pages\\sshow.htm#0\"\r\n");
  ASSERT_EQ(ctx_.copy_list.size(), before + 1);
  EXPECT_TRUE(ctx_.copy_list.back().source.ends_with("/templates/tse.exe"));
}

TEST_F(WritersTest, TypeTwoScriptOfTheLastPageNamesTheFirst) {
  ASSERT_EQ(WriteAll().message(), "");  // factory slide show: type 2
  // The fixture's five pictures end at p4, and its script wraps round to p0, so the show runs in a
  // circle.
  EXPECT_NE(Read("pages/p4.htm").find("next: \"p0.htm\","), std::string::npos);
  std::string p2 = Read("pages/p2.htm");
  EXPECT_NE(p2.find("next: \"p3.htm\","), std::string::npos);
  EXPECT_NE(p2.find("href=\"javascript:StartStop()\""), std::string::npos);
  EXPECT_NE(p2.find("name=\"PP\""), std::string::npos);
  // The play link of the index page opens the first image page with "#1", the same form that the
  // autorun start page uses for this kind of show.
  EXPECT_NE(Read("index.htm").find("href=\"pages/p0.htm#1\""), std::string::npos);
}

TEST_F(WritersTest, PreviewWritesTheFirstIndexPageOnly) {
  // Thirty pictures at 2 x 3 would fill five index pages. A preview stops after the first and
  // writes image pages only for the six pictures on it, p0 to p5.
  MakePictures(30);
  ctx_.rows = 2;
  ctx_.columns = 3;
  ASSERT_EQ(WriteAll(true).message(), "");
  std::vector<std::string> expected = {"index.htm",    "pages/p0.htm", "pages/p1.htm",
                                       "pages/p2.htm", "pages/p3.htm", "pages/p4.htm",
                                       "pages/p5.htm"};
  // Comparing the full list also catches extra files such as index1.htm or pages/p6.htm, which
  // separate checks for existence would let through.
  EXPECT_EQ(HtmlFiles(), expected);
}

TEST_F(WritersTest, SkippedPagesAreNotErrors) {
  // Refusing one file skips just that file. The status stays empty and the image pages are still
  // written.
  step_.confirm = [](const std::string& path) { return !path.ends_with("/index.htm"); };
  ASSERT_EQ(WriteAll().message(), "");
  EXPECT_FALSE(Exists("index.htm"));
  EXPECT_TRUE(Exists("pages/p0.htm"));
}

TEST_F(WritersTest, FailuresNameTheFileAndTheReason) {
  struct Case {
    const char* name;
    // A pointer to member lets one loop body break a different template path in each round.
    char (AdvancedSettings::*field)[260];
  } cases[] = {
      {"index", &AdvancedSettings::index_template},
      {"item", &AdvancedSettings::item_template},
      {"image", &AdvancedSettings::image_template},
  };
  for (const Case& c : cases) {
    // Only one template may be unreadable at a time, or the message could name a file from an
    // earlier round. The whole settings structure is saved and put back for that reason.
    AdvancedSettings saved = ctx_.settings;
    std::string missing = dir_ + "/missing-" + c.name + ".htm";
    // The field holds 260 characters, so the result is checked: a path that did not fit could not
    // match the message expected below.
    ASSERT_TRUE(SetText(ctx_.settings.*c.field, missing));
    Status st = WriteAll();
    EXPECT_EQ(st.message(), "Can't read from file " + missing + ": No such file or directory")
        << c.name;
    ctx_.settings = saved;
  }
  // The templates are readable again by now, so the first failure comes from writing. The writer
  // does not create the output folder, and index.htm is the first file it tries.
  ctx_.output_folder = dir_ + "/no/such/folder/";
  EXPECT_EQ(WriteAll().message(),
            "Can't write to file " + dir_ + "/no/such/folder/index.htm: No such file or directory");
}

TEST_F(WritersTest, ManyThumbnailsOnOnePage) {
  // Far beyond the 524288-byte table the format once allowed.
  MakePictures(2000);
  // 50 x 40 puts all 2000 pictures on one page. Leaving out the image pages and the slide show
  // keeps the run to that single large file.
  ctx_.rows = 50;
  ctx_.columns = 40;
  ctx_.no_image_pages = true;
  ctx_.settings.slide_show.type = kSlideShowNone;
  ctx_.rollover_enabled = true;
  ASSERT_EQ(WriteAll().message(), "");
  std::string index = Read("index.htm");
  // Makes sure the page really passes the 524288 bytes in question; otherwise the checks below
  // would prove little.
  EXPECT_GT(index.size(), 524288u);
  EXPECT_EQ(Count(index, "<td>"), 2000);
  // The last picture closes the preload list, so its name followed by the end of the call shows
  // that nothing was cut off. The check for the closing tag does the same for the whole page.
  EXPECT_NE(index.find("thumbs/p1999_s2.jpg\");"), std::string::npos) << "preload script whole";
  EXPECT_TRUE(index.ends_with("</html>\n"));
}

// Adds nothing to the fixture. Apart from the IPTC test, these tests skip the writers and call
// SetPictureTags for one picture, then look at tags_.
class PictureTagsTest : public PageFixture {};

TEST_F(PictureTagsTest, LinksSizesNamesAndCaptions) {
  PictureEntry& p = *pictures_[1];
  // Only the last extension is dropped, so the name without it is "holiday.part". The thumbnail
  // keeps its own name, because the entry stores that separately.
  p.image_file = "holiday.part.jpg";
  p.short_caption = "two\r\nlines";
  p.custom_texts[0] = "c1";
  p.custom_texts[1] = "c2";
  ctx_.custom_text_count = 2;
  fs::create_directories(dir_ + "/out/images");
  // Sizes are in units of 1024 bytes, rounded down: 5000 / 1024 = 4.88 gives "4". The thumbnail
  // file does not exist, and its size comes out as "0" instead of an error.
  std::ofstream(dir_ + "/out/images/holiday.part.jpg") << std::string(5000, 'x');
  // The link base decides the prefixes: from the pages folder an image page is a neighbour, from
  // the output folder it needs "pages/". The last argument turns caption line breaks into <br>;
  // the second call passes false and gets the caption unchanged.
  SetPictureTags(tags_, ctx_, 1, LinkBase::kPagesFolder, true);
  EXPECT_EQ(tags_.Value(Tag::kImageNameNoExt), "holiday.part");
  EXPECT_EQ(tags_.Value(Tag::kImagePath), "../images/holiday.part.jpg");
  EXPECT_EQ(tags_.Value(Tag::kImageSize), "4");
  EXPECT_EQ(tags_.Value(Tag::kThumbName2), "p1_s2.jpg");
  EXPECT_EQ(tags_.Value(Tag::kThumbPath2), "../thumbs/p1_s2.jpg");
  EXPECT_EQ(tags_.Value(Tag::kThumbSize), "0");
  EXPECT_EQ(tags_.Value(Tag::kThumbLink), "p1.htm");
  EXPECT_EQ(tags_.Value(Tag::kShortCaption), "two<br>\r\nlines");
  // Only two custom texts are in use, so the tag for the third is still recognised and replaced by
  // nothing.
  EXPECT_EQ(ExpandText(tags_, "%tamoCustom 2%|%tamoCustom 3%"), "c2|");
  SetPictureTags(tags_, ctx_, 1, LinkBase::kOutputFolder, false);
  EXPECT_EQ(tags_.Value(Tag::kShortCaption), "two\r\nlines");
  EXPECT_EQ(tags_.Value(Tag::kThumbLink), "pages/p1.htm");

  struct Case {
    ThumbnailLinkTarget target;
    std::string custom;
    std::string expected;
  } cases[] = {
      {kLinkImage, "", "images/holiday.part.jpg"},
      {kLinkOriginalImage, "", "file://" + dir_ + "/src/p1.jpg"},
      {kLinkCustom, "https://example.org/x", "https://example.org/x"},
      {kLinkCustom, "", "#"},
      {kLinkNothing, "ignored", "#"},
  };
  // An empty custom link falls back to "#", and custom text is ignored when the target is to link
  // nowhere.
  for (const Case& c : cases) {
    ctx_.settings.link_target = c.target;
    p.custom_link = c.custom;
    SetPictureTags(tags_, ctx_, 1, LinkBase::kOutputFolder, false);
    EXPECT_EQ(tags_.Value(Tag::kThumbLink), c.expected) << c.target;
  }
  // Copies in the gallery go by the picture's unique base name and the source's extension.
  ctx_.settings.link_target = kLinkOriginalImage;
  ctx_.copy_originals = true;
  p.base_name = "p1 #2";
  // The copy is called "p1 #2" after base_name and takes ".jpg" from the source path; image_file
  // plays no part in it.
  SetPictureTags(tags_, ctx_, 1, LinkBase::kOutputFolder, false);
  EXPECT_EQ(tags_.Value(Tag::kThumbLink), "originals/p1 #2.jpg");
  SetPictureTags(tags_, ctx_, 1, LinkBase::kPagesFolder, false);
  EXPECT_EQ(tags_.Value(Tag::kThumbLink), "../originals/p1 #2.jpg");
  // Encoding is a separate step after SetPictureTags. Without it the browser would take everything
  // from "#" on as a fragment and ask for the wrong file.
  EncodeNameTagsForPage(tags_, ctx_);
  EXPECT_EQ(tags_.Value(Tag::kThumbLink), "../originals/p1%20%232.jpg");
}

// Overlay texts stamp the names as they are; pages get them escaped and encoded.
TEST_F(PictureTagsTest, NamesAsTheyAreForOverlaysEncodedForPages) {
  PictureEntry& p = *pictures_[0];
  p.image_file = "Tom & Jerry's <#1>.jpg";
  p.thumbnail_file = "Tom & Jerry's <#1>_s.jpg";
  // The accented letters are single bytes, not UTF-8 sequences. The encoder works byte by byte, so
  // \xE9 becomes %E9 whatever the character set.
  p.source_path = "/photos/d\xE9j\xE0 vu/Tom & Jerry's <#1>.jpg";
  const std::string text = "%tamoImageName%|%tamoImageNameNoExt%|%tamoImagePath%|%tamoThumbLink%";
  ctx_.settings.link_target = kLinkOriginalImage;
  SetPictureTags(tags_, ctx_, 0, LinkBase::kOutputFolder, false);
  EXPECT_EQ(ExpandText(tags_, text),
            "Tom & Jerry's <#1>.jpg|Tom & Jerry's <#1>|images/Tom & Jerry's <#1>.jpg|"
            "file:///photos/d\xE9j\xE0 vu/Tom & Jerry's <#1>.jpg");
  EncodeNameTagsForPage(tags_, ctx_);
  EXPECT_EQ(ExpandText(tags_, text),
            "Tom &amp; Jerry&#39;s &lt;#1&gt;.jpg|Tom &amp; Jerry&#39;s &lt;#1&gt;|"
            "images/Tom%20%26%20Jerry%27s%20%3C%231%3E.jpg|"
            "file:///photos/d%E9j%E0%20vu/Tom%20%26%20Jerry%27s%20%3C%231%3E.jpg");
  // A custom link is the user's own and stays as typed.
  ctx_.settings.link_target = kLinkCustom;
  p.custom_link = "https://example.org/?a=1&b=2#top";
  SetPictureTags(tags_, ctx_, 0, LinkBase::kOutputFolder, false);
  EncodeNameTagsForPage(tags_, ctx_);
  EXPECT_EQ(tags_.Value(Tag::kThumbLink), "https://example.org/?a=1&b=2#top");
}

TEST_F(PictureTagsTest, DateAndTimeOfTheSourceFile) {
  PictureEntry& p = *pictures_[0];
  fs::create_directories(dir_ + "/src");
  std::ofstream(p.source_path) << "x";
  // touch reads the time as local time, so the tags have to give local time too. They show month,
  // day and year without leading zeros, and 09:05 becomes "9:5".
  std::string cmd = "touch -d '2003-07-04 09:05:00' '" + p.source_path + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  SetPictureTags(tags_, ctx_, 0, LinkBase::kOutputFolder, false);
  EXPECT_EQ(tags_.Value(Tag::kImageDate), "7/4/2003");
  EXPECT_EQ(tags_.Value(Tag::kImageTime), "9:5");
  EXPECT_NE(p.file_time, 0) << "kept in the entry";
  // A file that cannot be read shows no date.
  SetPictureTags(tags_, ctx_, 1, LinkBase::kOutputFolder, false);
  // tags_ still holds the date of picture 0 at this point, so the empty value also proves that the
  // old one is cleared.
  EXPECT_EQ(tags_.Value(Tag::kImageDate), "");
}

TEST_F(PictureTagsTest, IptcCaptionIsEscapedInTheImagePage) {
  PictureEntry& p = *pictures_[0];
  fs::create_directories(dir_ + "/src");
  // Builds a real image file and has exiftool write the metadata, so the text travels the full way
  // from the file through the reader into the page.
  std::string make = "/usr/bin/convert -size 32x24 xc:gray '" + p.source_path +
                     "' && /usr/bin/exiftool -q -overwrite_original "
                     "'-IPTC:Caption-Abstract=<script>alert(\"x\")</script> & more' "
                     "-EXIF:Model='Cam<b>' '" +
                     p.source_path + "'";
  ASSERT_EQ(std::system(make.c_str()), 0);
  SetText(ctx_.settings.text_templates[kImageCaption].text, "%iptcCaption%");
  ctx_.settings.slide_show.type = kSlideShowNone;
  ASSERT_EQ(WriteAll().message(), "");
  std::string page = Read("pages/p0.htm");
  // Captions typed by the user may contain HTML, but text read out of a picture file is escaped
  // before it enters the page.
  EXPECT_NE(page.find("&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; &amp; more"),
            std::string::npos);
  EXPECT_EQ(page.find("<script>alert"), std::string::npos);
  EXPECT_NE(page.find("Cam&lt;b&gt;"), std::string::npos);
}

// Pictures named with every character a page must not take raw: in every gallery type and
// slide show each link still names its file, no name adds markup or a link of its own, and
// the scripts still parse.
TEST_F(WritersTest, HostileNamesStayInTheirPlaces) {
  // Each name carries characters that mean something in HTML, in a URL or in a script, or looks
  // like a link or a tag. "a&amp;b" already looks escaped and must be escaped once more to show as
  // it is.
  const std::vector<std::string> names = {
      "a b",
      "n#1",
      "q?x",
      "100%",
      "it's",
      "say \"hi\"",
      "<i>x",
      "a&amp;b",
      "back\\slash",
      "Ãrger",
      "javascript:alert(1)",
      "\"><img src=x onerror=alert(1)>",
  };
  // Puts the file name into the page as visible text, so that the names are tested there as well
  // as in links and attributes.
  SetText(ctx_.settings.text_templates[kThumbnailCaption].text, "%tamoImageName%");
  std::string js;
  for (int type : {0, 1}) {
    for (int show : {0, 1, 2}) {
      SCOPED_TRACE("type " + std::to_string(type) + " show " + std::to_string(show));
      // Files left from the previous combination could make a broken link seem to resolve, so each
      // round starts with an empty folder.
      fs::remove_all(out_);
      MakeNamedPictures(names);
      for (auto& p : pictures_) p->short_caption = p->long_caption = "";  // no user HTML
      ctx_.rows = 2;
      ctx_.columns = 4;
      ctx_.gallery_type = type;
      // This flag has to agree with the gallery type: type 0 has no frames, the others do.
      ctx_.frames_used = type != 0;
      ctx_.rollover_enabled = true;
      ctx_.settings.slide_show.type = show;
      ctx_.settings.autorun = kAutorunFirstImagePage;
      SetText(ctx_.settings.frame_template,
              std::string(TAMO_STAGE_DIR) + "/templates/t_frame_lf.htm");
      // Runs after the settings are in place and before the pages are written.
      Prepare();
      ASSERT_EQ(WriteAll().message(), "");
      for (const std::string& f : HtmlFiles()) {
        SCOPED_TRACE(f);
        std::string html = Read(f);
        EXPECT_EQ(BrokenLinks(f), std::vector<std::string>());
        EXPECT_EQ(UnexpandedTags(f), std::vector<std::string>());
        for (const char* raw :
             {"<img src=x", "<i>x", "href=\"javascript:alert", "\"a b.htm", "/a b"}) {
          size_t at = html.find(raw);
          // The text after << is evaluated only when the check fails, so substr is not called with
          // npos. It prints 160 characters around the hit, starting at 0 if the hit lies near the
          // beginning.
          EXPECT_EQ(at, std::string::npos) << html.substr(at < 80 ? 0 : at - 80, 160);
        }
        // [\s\S] is used because a dot does not match line breaks in this regex grammar, and the
        // lazy *? ends each match at the first closing tag.
        static const std::regex kScript("<script[^>]*>([\\s\\S]*?)</script>");
        for (auto it = std::sregex_iterator(html.begin(), html.end(), kScript);
             it != std::sregex_iterator(); ++it) {
          // Each script is wrapped in a function that is not called, which keeps the declarations
          // of different pages from clashing in the one file.
          js += "(function(){\n" + (*it)[1].str() + "\n});\n";
        }
      }
      // Twelve names at eight to a page fill two index pages, so both are joined before searching.
      std::string index = Read("index.htm") + Read("index1.htm");
      // Shown as text and in attributes, the names are escaped.
      EXPECT_NE(index.find(">&quot;&gt;&lt;img src=x onerror=alert(1)&gt;.jpg</font>"),
                std::string::npos);
      EXPECT_NE(index.find("name=\"n&lt;i&gt;x\""), std::string::npos);
      // In the rollover code the name is a script string inside an attribute.
      EXPECT_NE(index.find("tamoSetThumb(\"nsay \\x22hi\\x22\",\"thumbs/say%20%22hi%22_s2.jpg\")"),
                std::string::npos);
      // Two encodings of one name in a single call: in the string "&" becomes &amp;, giving
      // "a&amp;amp;b", while in the path it becomes %26.
      EXPECT_NE(index.find("tamoSetThumb(\"na&amp;amp;b\",\"thumbs/a%26amp;b_s.jpg\")"),
                std::string::npos);
      EXPECT_NE(Read("autorun.inf").find("open=tse.exe \"pages\\a%20b.htm\""), std::string::npos);
    }
  }
  std::ofstream(dir_ + "/hostile.js") << js;
  // node only parses the file here and does not run it. Collecting the scripts first means node is
  // started once rather than for each page.
  EXPECT_EQ(std::system(("node --check '" + dir_ + "/hostile.js'").c_str()), 0);
}

// Every gallery type with every slide-show type writes a complete set of pages whose links
// resolve and whose tags are all replaced; the filled scripts parse.
TEST_F(WritersTest, CompleteGalleriesForEveryType) {
  std::string js;
  // Four gallery types, three slide-show settings and two button styles make 24 complete
  // galleries. The trace names the combination in which a check failed.
  for (int type = 0; type <= 3; ++type) {
    for (int show = 0; show <= 2; ++show) {
      for (bool text_only : {false, true}) {
        SCOPED_TRACE("type " + std::to_string(type) + " show " + std::to_string(show) +
                     (text_only ? " text" : " images"));
        fs::remove_all(out_);
        // Seven pictures at 2 x 2 split into 4 and 3, so there is a second index page and the
        // links between index pages are tested too.
        MakePictures(7);
        ctx_.rows = 2;
        ctx_.columns = 2;
        ctx_.gallery_type = type;
        ctx_.frames_used = type != 0;
        ctx_.settings.slide_show.type = show;
        ctx_.settings.autorun = kAutorunSlideShow;
        SetText(ctx_.settings.frame_template, std::string(TAMO_STAGE_DIR) + "/templates/" +
                                                  (type == 1   ? "t_frame_lf.htm"
                                                   : type == 2 ? "t_frame_tf.htm"
                                                               : "t_frame_bf.htm"));
        Prepare();
        // The button settings are changed after Prepare and directly in the context, for index and
        // image pages alike.
        ctx_.index_navigation.text_only = ctx_.image_navigation.text_only = text_only;
        if (text_only) {
          // A text-only set shows the html entry of each button, so all eight receive their
          // default text.
          for (int k = 0; k < 8; ++k) {
            ctx_.index_navigation.html[k] = ctx_.image_navigation.html[k] =
                std::string(kButtonDefaultTexts[k]);
          }
        }
        // Spacers on the index pages of text-only sets only, so that image sets also show
        // whether the type 2 play button finds its spacer image.
        ctx_.index_navigation.mode = text_only ? kInapplicableSpacers : kInapplicableShowAll;
        ASSERT_EQ(WriteAll().message(), "");
        std::vector<std::string> files = HtmlFiles();
        EXPECT_EQ(Exists("frames.htm"), type != 0);
        EXPECT_EQ(Exists("pages/sshow.htm"), show == 1);
        EXPECT_EQ(Exists("index1.htm"), true);
        // Two index pages and seven image pages, plus one file each for the frame set and the
        // separate show: type 2 with show 1 makes 11. An exact count also catches files nobody
        // asked for.
        EXPECT_EQ(files.size(), 2u + 7u + (type != 0) + (show == 1));
        // Links are checked only after WriteAll has finished, because a page may point to one
        // written later.
        for (const std::string& f : files) {
          EXPECT_EQ(BrokenLinks(f), std::vector<std::string>()) << f;
          EXPECT_EQ(UnexpandedTags(f), std::vector<std::string>()) << f;
        }
        static const std::regex kScript("<script[^>]*>([\\s\\S]*?)</script>");
        for (const std::string& f : files) {
          std::string html = Read(f);
          for (auto it = std::sregex_iterator(html.begin(), html.end(), kScript);
               it != std::sregex_iterator(); ++it) {
            js += "(function(){\n" + (*it)[1].str() + "\n});\n";
          }
        }
      }
    }
  }
  // The scripts the pages carry are valid JavaScript.
  std::ofstream(dir_ + "/all.js") << js;
  EXPECT_EQ(std::system(("node --check '" + dir_ + "/all.js'").c_str()), 0);
}

}  // namespace
}  // namespace tamo
