/*
 * Runs tag expansion against in-memory strings first and then against template files on disk. The
 * string tests share one prepared table, whose values are set after a reset, and compare the exact
 * output for well-formed, malformed and overlong tags. Separate tests cover the three states a
 * table can be in, the limit on how many entries are searched, and bytes that are not text. The
 * file tests work in a private folder made for each test, and also check the result code and the
 * reason given on failure.
 */
#include "generator/tags/expand.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "generator/tags/tag_table.h"
#include "platform/file_io.h"

namespace tamo {
namespace {

// A main table as a build holds it, with a few values set.
TagTable BuildTable() {
  // The reset comes first because a table fresh from Main expands a tag without a value to the
  // tag's own name. After it, a tag left unset here gives empty text.
  TagTable t = TagTable::Main();
  t.ResetValues();
  t.Set(Tag::kImageName, "lake.jpg");
  t.Set(Tag::kCurImage, "7");
  t.Set(Tag::kGalleryTitle, "Trip");
  t.Set(Tag::kTitleText, "<b>Trip</b>");
  // This value looks like a tag itself, which lets the ValueNotRescanned case show that inserted
  // text is not expanded again.
  t.Set(Tag::kShortCaption, "has %tamoImageName% inside");
  // The count of 2 is smaller than the three strings given, so index 3 must give empty text
  // although "third" exists.
  t.SetList(Tag::kCustom, 2, {"first", "second", "third"});
  return t;
}

TEST(TagTableTest, FixedNamesAndOrder) {
  TagTable main = TagTable::Main();
  ASSERT_EQ(main.size(), kMainTagCount);
  EXPECT_EQ(main.entry(0).name, "tamothumbname");
  EXPECT_EQ(main.entry(28).name, "tamocustom");
  EXPECT_TRUE(main.entry(28).indexed);
  EXPECT_EQ(main.entry(94).name, "iptccopyrightnotice");
  EXPECT_EQ(main.entry(101).name, "tamoaltimagetext");
  // Looking up each name must lead back to its own position, which also proves that no two entries
  // share a name. Entry 28 is the one that takes an index.
  for (size_t i = 0; i < main.size(); ++i) {
    EXPECT_EQ(main.entry(i).indexed, i == 28) << i;
    EXPECT_EQ(main.Find(main.entry(i).name, kMainTagCount), static_cast<int>(i));
  }
  EXPECT_EQ(TagTable::FrameSet().size(), 7u);
  EXPECT_EQ(TagTable::FrameSet().entry(6).name, "tamofirstimagepagepath");
  EXPECT_EQ(TagTable::NavLink().entry(0).name, "tamonavlink");
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores, as GoogleTest requires.
struct Case {
  const char* name;
  std::string source;
  std::string expected;
};

class ExpandTagsTest : public ::testing::TestWithParam<Case> {};

TEST_P(ExpandTagsTest, Expands) {
  TagTable t = BuildTable();
  EXPECT_EQ(ExpandTags(GetParam().source, t, kMainTagCount), GetParam().expected);
}

// These sit on either side of the longest text that can stand between two percent signs and still
// be looked up.
const std::string k40(40, 'x');
const std::string k41(41, 'x');

// A percent sign that closes an unknown name is not used up: it may open the next tag. In
// "%%tamoCurImage%" the first sign is copied and the second opens the tag, giving "%7". In
// "%unknown% %tamoCurImage%" the second sign opens "% %", which is no tag either, and the third
// then opens the real one.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExpandTagsTest,
    ::testing::Values(Case{"UpperCase", "%TAMOIMAGENAME%", "lake.jpg"},
                      Case{"LowerCase", "%tamoimagename%", "lake.jpg"},
                      Case{"MixedCase", "a %tamoImageName% b", "a lake.jpg b"},
                      Case{"LonePercentAtEnd", "100%", "100%"},
                      Case{"UnknownThenKnown", "%unknown% %tamoCurImage%", "%unknown% 7"},
                      Case{"DoublePercentBeforeTag", "%%tamoCurImage%", "%7"},
                      Case{"LoneDoublePercent", "a %% b", "a %% b"},
                      Case{"PlainTagIgnoresArgument", "%tamoImageName big%", "lake.jpg"},
                      Case{"CustomByIndex", "%tamoCustom 2%", "second"},
                      Case{"CustomBeyondCount", "%tamoCustom 3%", ""},
                      Case{"CustomZero", "%tamoCustom 0%", ""},
                      Case{"CustomNine", "%tamoCustom 9%", ""},
                      Case{"CustomNotANumber", "%tamoCustom x%", ""},
                      Case{"CustomNoArgument", "%tamoCustom%", ""},
                      Case{"PercentTextNoTag", "50% of 80%", "50% of 80%"},
                      Case{"ValueNotRescanned", "%tamoShortCaption%", "has %tamoImageName% inside"},
                      Case{"SpaceSplitsName", "%tamoImage Name%", "%tamoImage Name%"},
                      Case{"LeadingSpaceIsPartOfName", "% tamoimagename%", "% tamoimagename%"},
                      Case{"FortyOneCharacters", "%" + k41 + "%", "%" + k41 + "%"},
                      Case{"FortyCharactersUnknown", "%" + k40 + "%tamoCurImage%", "%" + k40 + "7"},
                      Case{"UnclosedAtEnd", "abc %tamoImageName", "abc %tamoImageName"},
                      Case{"EmptySource", "", ""},
                      Case{"AdjacentTags", "%tamoCurImage%%tamoImageName%", "7lake.jpg"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(ExpandTagsEngineTest, LongTextResumesAfterTheFortiethCharacter) {
  // 41 letters are no candidate: "%" and 40 letters are copied, and the scan goes on at the
  // 41st, so a tag right after it still expands. (40 letters and "%" are a candidate: the
  // FortyCharactersUnknown case shows its closing sign reopening the next tag.)
  TagTable t = BuildTable();
  EXPECT_EQ(ExpandTags("%" + std::string(41, 'a') + "%tamoCurImage%", t, kMainTagCount),
            "%" + std::string(41, 'a') + "7");
}

TEST(ExpandTagsEngineTest, EntryCountLimitsTheSearch) {
  TagTable t = BuildTable();
  // Text templates see the base tags only: a derived tag stays as written.
  EXPECT_EQ(ExpandTags("%tamoTitleText%", t, kBaseTagCount), "%tamoTitleText%");
  // The same table now expands the tag, so its value was present before and only the smaller entry
  // count hid it. The markup goes in unescaped.
  EXPECT_EQ(ExpandText(t, "%tamoTitleText%"), "<b>Trip</b>");
}

TEST(ExpandTagsEngineTest, AbsentValueGivesTheName) {
  TagTable t = TagTable::Main();  // outside a build
  // Without values the output is the stored lower-case name, with no percent signs and no
  // argument. Resetting makes it empty, and releasing the values brings the name back even though
  // one had been set.
  EXPECT_EQ(ExpandText(t, "%tamoImageName% %tamoCustom 1%"), "tamoimagename tamocustom");
  t.ResetValues();
  EXPECT_EQ(ExpandText(t, "[%tamoImageName%]"), "[]");
  t.Set(Tag::kImageName, "x");
  t.ReleaseValues();
  EXPECT_EQ(ExpandText(t, "%tamoImageName%"), "tamoimagename");
}

TEST(ExpandTagsEngineTest, SourceWithNulBytes) {
  TagTable t = BuildTable();
  // The length is passed because a plain literal would end at the first NUL: 1 + 1 + 14 + 1 + 1 =
  // 18 bytes.
  std::string src("a\0%tamoCurImage%\0b", 18);
  // The literal is split so that "\0" followed by "7" is not read as the single octal escape
  // "\07".
  EXPECT_EQ(ExpandTags(src, t, kMainTagCount), std::string("a\0"
                                                           "7\0b",
                                                           5));
}

TEST(SubstituteNavLinkTest, PutsTheLinkIn) {
  // Only the link tag is replaced here; the image name tag stays as written.
  EXPECT_EQ(SubstituteNavLink("<a href=\"%tamoNavLink%\">%tamoImageName%</a>", "x.htm#3"),
            "<a href=\"x.htm#3\">%tamoImageName%</a>");
}

// Gives each test its own folder, so an out.htm left by one test cannot satisfy another.
class TemplateFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Result<std::string> dir = MakePrivateTempFolder("tamo-tags-");
    ASSERT_TRUE(dir.ok());
    dir_ = *dir;
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
  void Write(const std::string& name, const std::string& text) {
    // The stream is a temporary, so it is flushed and closed when the statement ends and the file
    // is complete before the engine opens it.
    std::ofstream(dir_ + "/" + name, std::ios::binary) << text;
  }
  // An absent file and an empty one both come back as an empty string, so a test that must tell
  // them apart has to ask the file system.
  std::string Read(const std::string& name) {
    std::ifstream f(dir_ + "/" + name, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  std::string dir_;
};

TEST_F(TemplateFileTest, ExpandsAndReplaces) {
  TagTable t = BuildTable();
  Write("t.htm", "<p>%tamoImageName% of %tamoGalleryTitle%</p>");
  // The new page is 23 bytes, so any tail of this longer text would show if the file were
  // overwritten without being cut.
  Write("out.htm", "an older and much longer page that must be replaced whole");
  EXPECT_EQ(ExpandTemplateFile(dir_ + "/t.htm", dir_ + "/out.htm", t, kMainTagCount),
            TemplateFileResult::kWritten);
  EXPECT_EQ(Read("out.htm"), "<p>lake.jpg of Trip</p>");
}

TEST_F(TemplateFileTest, EmptyTemplateGivesEmptyFile) {
  TagTable t = BuildTable();
  Write("t.htm", "");
  EXPECT_EQ(ExpandTemplateFile(dir_ + "/t.htm", dir_ + "/out.htm", t, kMainTagCount),
            TemplateFileResult::kWritten);
  struct stat st {};
  // A successful stat proves that the file was created, which its size alone could not be asked
  // for otherwise.
  ASSERT_EQ(stat((dir_ + "/out.htm").c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 0);
}

TEST_F(TemplateFileTest, LargeOutputIsNotCut) {
  // Far beyond 524288 bytes once expanded.
  TagTable t = BuildTable();
  t.Set(Tag::kIndexTable, std::string(300000, 'c'));
  Write("t.htm", "%tamoIndexTable%|%tamoIndexTable%|end");
  ASSERT_EQ(ExpandTemplateFile(dir_ + "/t.htm", dir_ + "/out.htm", t, kMainTagCount),
            TemplateFileResult::kWritten);
  std::string out = Read("out.htm");
  // Two values of 300000 bytes, one separator and the four bytes of "|end" make 600005.
  EXPECT_EQ(out.size(), 600000u + 5);
  EXPECT_EQ(out.substr(out.size() - 4), "|end");
}

TEST_F(TemplateFileTest, FailuresSayWhy) {
  TagTable t = BuildTable();
  std::string why;
  EXPECT_EQ(ExpandTemplateFile(dir_ + "/missing.htm", dir_ + "/out.htm", t, kMainTagCount, &why),
            TemplateFileResult::kCannotRead);
  EXPECT_EQ(why, "No such file or directory");
  EXPECT_NE(access((dir_ + "/out.htm").c_str(), F_OK), 0) << "nothing written";
  // The template must be readable now, so that the failure can come only from the output path.
  // Both failures carry the same system message, and the result code tells them apart.
  Write("t.htm", "x");
  EXPECT_EQ(ExpandTemplateFile(dir_ + "/t.htm", dir_ + "/no/such/out.htm", t, kMainTagCount, &why),
            TemplateFileResult::kCannotWrite);
  EXPECT_EQ(why, "No such file or directory");
}

}  // namespace
}  // namespace tamo
