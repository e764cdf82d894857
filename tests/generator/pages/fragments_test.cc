/*
 * Pins the exact text that the small page-building helpers return: links, spacers, font markup,
 * play buttons, script lines and escaped text. Each test passes literal input to a helper and
 * compares the whole string, so spacing and attribute order are part of what is checked. The tests
 * share no state; those that need a tag table or a navigation record build their own.
 */
#include "generator/pages/fragments.h"

#include <gtest/gtest.h>

#include <array>

#include "generator/pages/html_escape.h"
#include "generator/pages/picture_tags.h"
#include "generator/pages/relative_link.h"
#include "generator/pages/script_format.h"

namespace tamo {
namespace {

TEST(RelativeLinkTest, Cases) {
  struct Case {
    const char* file;
    // Each folder of from that to does not share costs one "..". From a/b to a/c the common a
    // drops out, b gives "..", and c is added: ../c/a.jpg.
    const char* from;
    const char* to;
    const char* expected;
  } cases[] = {
      {"a_s.jpg", "", "thumbs", "thumbs/a_s.jpg"},
      {"index.htm", "pages", "", "../index.htm"},
      {"", "pages", "graphics", "../graphics"},
      {"a.jpg", "pages", "images", "../images/a.jpg"},
      {"a.jpg", "pages", "pages2", "../pages2/a.jpg"},  // whole components only
      {"a.jpg", "a/b", "a/c", "../c/a.jpg"},
      {"a.jpg", "pages", "pages", "a.jpg"},
      {"", "pages", "pages", ""},
      {"", "", "", ""},
      {"", "pages", "", ".."},
      {"x.jpg", "media/img", "", "../../x.jpg"},
      {"x.jpg", "", "media/img", "media/img/x.jpg"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RelativeLink(c.file, c.from, c.to), c.expected)
        << c.file << " from '" << c.from << "' to '" << c.to << "'";
  }
}

// In text form the size is ignored and the spacer is one &nbsp; longer than the label, so "Next"
// gives five; an empty label gives nothing.
TEST(FragmentsTest, SpacerForms) {
  EXPECT_EQ(Spacer("", 10, 20, true, "Next"), "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;");
  EXPECT_EQ(Spacer("", 10, 20, true, ""), "");
  EXPECT_EQ(Spacer("graphics", 10, 20, false, "<img>"),
            "<img src=\"graphics/empty.gif\" width=\"10\" height=\"20\" alt=\"\" border=\"0\">");
  // Without a folder the source must not start with a slash, which would point at the root of the
  // site.
  EXPECT_EQ(Spacer("", 3, 4, false, ""),
            "<img src=\"empty.gif\" width=\"3\" height=\"4\" alt=\"\" border=\"0\">");
}

TEST(FragmentsTest, LinkOrPlainAndIndexPageFile) {
  EXPECT_EQ(LinkOrPlain("B", false, "x.htm"), "B");
  EXPECT_EQ(LinkOrPlain("B", true, "x.htm"), "<a href=\"x.htm\">B</a>");
  EXPECT_EQ(LinkOrPlain("", true, "x.htm"), "");
  // Pages count from 0 and the first keeps the bare name. Later numbers go before the extension,
  // or at the end if there is none.
  EXPECT_EQ(IndexPageFile(0, 3, "index.htm"), "index.htm");
  EXPECT_EQ(IndexPageFile(2, 3, "index.htm"), "index2.htm");
  // With a single page no number is added, even for page 1.
  EXPECT_EQ(IndexPageFile(1, 1, "index.htm"), "index.htm");
  EXPECT_EQ(IndexPageFile(1, 2, "start"), "start1");
}

// A missing face or size leaves its separating space behind, hence two spaces after font and one
// before the bracket.
TEST(FragmentsTest, FontMarkupKeepsItsSpaces) {
  TextStyle plain{"", "#000000", false, false};
  EXPECT_EQ(FontMarkup("T", plain, ""), "<font  color=\"#000000\" >T</font>");
  TextStyle full{"+1", "#FFFFFF", true, true};
  EXPECT_EQ(FontMarkup("T", full, "Arial"),
            "<font face=\"Arial\" color=\"#FFFFFF\" size=\"+1\"><b><i>T</i></b></font>");
}

TEST(FragmentsTest, ExpandStyledTextSeesBaseTagsOnly) {
  TagTable t = TagTable::Main();
  t.ResetValues();
  t.Set(Tag::kGalleryTitle, "G");
  // This value is set, yet the tag must come out unexpanded below.
  t.Set(Tag::kTitleText, "derived");
  TextStyle s{"", "#000000", true, false};
  EXPECT_EQ(ExpandStyledText("%tamoGalleryTitle% %tamoTitleText%", s, t, ""),
            "<font  color=\"#000000\" ><b>G %tamoTitleText%</b></font>");
  EXPECT_EQ(ExpandStyledText("%tamoShortCaption%", s, t, ""), "") << "empty stays unstyled";
}

TEST(FragmentsTest, PlayButton) {
  NavigationRecord rec;
  rec.play_label = "Play";
  rec.pause_label = "Pause";
  rec.play_image = "graphics/play.gif";
  rec.pause_image = "graphics/pause.gif";
  rec.width[kButtonPlay] = 30;
  rec.height[kButtonPlay] = 20;
  EXPECT_EQ(PlayButton(rec, false, PlaySource::kPlayImage, "", true),
            "<a href=\"%tamoNavLink%\" target=\"ImageFrame\"><img src=\"graphics/play.gif\" "
            "width=\"30\" height=\"20\" alt=\"Play\" name=\"PP\" border=\"0\"></a>");
  // The given picture replaces the record's own but still takes the play button's width and
  // height.
  EXPECT_EQ(PlayButton(rec, true, PlaySource::kGiven, "../graphics/empty.gif", false),
            "<a href=\"%tamoNavLink%\" ><img src=\"../graphics/empty.gif\" width=\"30\" "
            "height=\"20\" alt=\"Play/Pause\" name=\"PP\" border=\"0\"></a>");
  // Text form wins over the picture source, although the record still holds both pictures.
  rec.text_only = true;
  EXPECT_EQ(PlayButton(rec, true, PlaySource::kPauseImage, "", false),
            "<a href=\"%tamoNavLink%\" >Play/Pause</a>");
}

TEST(ScriptFormatTest, Conversions) {
  // The value's own type decides what is printed, not the letter: the comma comes out the same
  // under %c and %s.
  std::array<ScriptValue, 3> v = {42LL, std::string_view("page.htm"), ','};
  EXPECT_EQ(FormatScript("t=%d; n=\"%s\"%c 100%%", v), "t=42; n=\"page.htm\", 100%");
  // Values run out: the remaining conversions give nothing.
  EXPECT_EQ(FormatScript("%d %s %s %d|", v), "42 page.htm , |");
  // A bare percent sign and a letter takes a value even when the letter is unknown.
  EXPECT_EQ(FormatScript("%f%s", v), "page.htm");
  // Not a conversion: copied.
  EXPECT_EQ(FormatScript("50% %5d end%", v), "50% %5d end%");
  EXPECT_EQ(FormatScript("%s%s", {}), "");
}

// The ampersands that escaping adds are not escaped again.
TEST(TextTest, EscapeHtmlAndLineBreaks) {
  EXPECT_EQ(EscapeHtml("<script>alert('x&\"y')</script>"),
            "&lt;script&gt;alert(&#39;x&amp;&quot;y&#39;)&lt;/script&gt;");
  const struct {
    const char* text;
    const char* converted;
  } breaks[] = {
      {"one\r\ntwo", "one<br>\r\ntwo"},
      {"one\ntwo", "one<br>\ntwo"},  // as typed on Linux
      {"\none\n\n", "<br>\none<br>\n<br>\n"},
      {"a\r\n\nb\n\r\nc", "a<br>\r\n<br>\nb<br>\n<br>\r\nc"},
      {"one\rtwo\r", "one\rtwo\r"},  // a carriage return alone is no line break
      {"", ""},
  };
  // The tag goes in front of each line end and the original bytes stay. In "\n\r\n" the first \n
  // is a break by itself, so two tags result.
  for (const auto& b : breaks) EXPECT_EQ(ConvertLineBreaks(b.text), b.converted) << b.text;
}

}  // namespace
}  // namespace tamo
