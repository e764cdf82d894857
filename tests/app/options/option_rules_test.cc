// The advanced settings dialog's rules: the page table, subfolder names, colours read back from
// their texts and texts cut to a field.
#include "app/options/rules/option_rules.h"

#include <gtest/gtest.h>

#include <set>

namespace tamo {
namespace {

// Pins down small lookups and text conversions by calling them with fixed inputs and comparing
// exact results. Positions count as much as contents: pages and encodings are compared by index,
// so a moved entry can fail here even when its text is unchanged. Input that cannot be used comes
// back as the general page, -1 or an empty optional.
TEST(OptionRules, PageTableHasTwoBranchesUnderRootsAndCaptionsFallBackToLabels) {
  const auto pages = OptionsPages();
  // Fatal, because front() and the fixed indexes below need a filled table.
  ASSERT_EQ(pages.size(), 16u);
  EXPECT_EQ(pages.front().level, 1);  // a child needs a root before it
  std::vector<std::string_view> children;
  for (const auto& p : pages) {
    if (p.level == 2) children.push_back(p.label);
  }
  EXPECT_EQ(children, (std::vector<std::string_view>{"Background", "Thumbnail Links", "Title",
                                                     "Thumbnail", "Image Text", "Image Title"}));
  EXPECT_EQ(CaptionText(pages[kIndexTablePage]), "Index Table Layout");
  EXPECT_EQ(CaptionText(pages[kFoldersPage]), "Folders");
  EXPECT_EQ(pages[kOverlaysPage].help_topic, "overlays.htm");
  // Sixteen pages make 15 the last valid index; 16 and -1 lie just outside either end.
  EXPECT_EQ(ValidPageIndex(15), 15);
  EXPECT_EQ(ValidPageIndex(16), kGeneralPage);
  EXPECT_EQ(ValidPageIndex(-1), kGeneralPage);
}

TEST(OptionRules, EncodingsAreDistinctAndFoundExactly) {
  std::set<std::string_view> charsets;
  for (const auto& e : DocumentEncodings()) charsets.insert(e.charset);
  // The set drops repeats, so this counts distinct charsets.
  EXPECT_EQ(charsets.size(), 18u);
  EXPECT_EQ(EncodingPosition("iso-8859-1"), 0);
  EXPECT_EQ(EncodingPosition("utf8"), 7);
  EXPECT_EQ(EncodingPosition("windows-1253"), 17);
  EXPECT_EQ(EncodingPosition("utf-8"), -1);  // the factory value is not in the list
  EXPECT_EQ(EncodingPosition("UTF8"), -1);
}

TEST(OptionRules, SubfolderNames) {
  // Backslashes turn into slashes and at most one slash goes from each end, so "//a//" keeps its
  // inner pair as "/a/".
  const std::pair<std::string_view, std::string_view> cases[] = {{"\\media\\img\\", "media/img"},
                                                                 {"media/img", "media/img"},
                                                                 {"//a//", "/a/"},
                                                                 {"/", ""},
                                                                 {"\\", ""},
                                                                 {"", ""},
                                                                 {"a\\b", "a/b"}};
  for (const auto& [typed, stored] : cases) EXPECT_EQ(SubfolderName(typed), stored) << typed;
}

TEST(OptionRules, FileNameExample) {
  EXPECT_EQ(FileNameExample("", "_s"), "example_s.jpg");
  EXPECT_EQ(FileNameExample("big_", ""), "big_example.jpg");
}

TEST(OptionRules, ColorValuesOfHtmlTexts) {
  // Red lands in the low byte: 0x10 + (0x20 << 8) + (0x30 << 16) = 0x302010.
  EXPECT_EQ(ColorValueOf("#102030"), 0x302010u);
  EXPECT_EQ(ColorValueOf("#aBcDeF"), 0xEFCDABu);
  for (std::string_view bad : {"", "#12345", "#1234567", "102030", "#12345g", "red"}) {
    EXPECT_FALSE(ColorValueOf(bad).has_value()) << bad;
  }
}

TEST(OptionRules, FitUtf8CutsOnlyBetweenCharacters) {
  EXPECT_EQ(FitUtf8("abc", 3), "abc");
  EXPECT_EQ(FitUtf8("abcd", 3), "abc");
  // A limit of 2 would split the é after its first byte, so the whole character goes and one byte
  // remains.
  EXPECT_EQ(FitUtf8("a\xC3\xA9", 2), "a");                            // é is two bytes
  EXPECT_EQ(FitUtf8("\xE2\x82\xAC\xE2\x82\xAC", 5), "\xE2\x82\xAC");  // €€
  EXPECT_EQ(FitUtf8("\xC3\xA9", 0), "");
}

}  // namespace
}  // namespace tamo
