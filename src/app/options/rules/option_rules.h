// The rules of the "Advanced Gallery Options" dialog that need no widget: its page table, the
// document encodings, the subfolder-name rule, the file-name example, "#RRGGBB" texts read back
// into colour values and texts cut to fit a stored field. Plain data and pure functions; any
// thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tamo {

// The sixteen pages, in tree order.
enum OptionsPageIndex : int {
  kGeneralPage = 0,
  kIndexTablePage = 1,
  kBackgroundPage = 2,
  kThumbnailLinksPage = 3,
  kTextSettingsPage = 4,
  kTitleTemplatePage = 5,
  kThumbnailTemplatePage = 6,
  kImageTextTemplatePage = 7,
  kImageTitleTemplatePage = 8,
  kHtmlTemplatesPage = 9,
  kFileNamesPage = 10,
  kSlideShowPage = 11,
  kAutoRunPage = 12,
  kFtpSettingsPage = 13,
  kFoldersPage = 14,
  kOverlaysPage = 15,
};
inline constexpr int kOptionsPageCount = 16;

struct OptionsPageEntry {
  std::string_view label;       // in the tree
  std::string_view caption;     // above the page; empty = the label
  std::string_view help_topic;  // page of the help, with its anchor
  int level;                    // 1 = a tree root, 2 = a child of the root before it
};

std::span<const OptionsPageEntry> OptionsPages();

// What the caption line shows for `entry`.
std::string_view CaptionText(const OptionsPageEntry& entry);

// The page index `index` when it names a page, else the "General" page.
int ValidPageIndex(int index);

struct DocumentEncoding {
  std::string_view label;
  std::string_view charset;
};

// The "Document Encoding" list, in list order.
std::span<const DocumentEncoding> DocumentEncodings();

// The list position of `charset` (exact), or -1 when the list does not hold it.
int EncodingPosition(std::string_view charset);

// A subfolder name as typed, as it is stored: every backslash becomes "/", then one leading
// and one trailing "/" are removed ("\media\img\" -> "media/img").
std::string SubfolderName(std::string_view typed);

// The live example of a file-name prefix and suffix: prefix + "example" + suffix + ".jpg".
std::string FileNameExample(std::string_view prefix, std::string_view suffix);

// The colour value 0x00BBGGRR of a "#RRGGBB" text (either letter case); nullopt for any other
// text.
std::optional<uint32_t> ColorValueOf(std::string_view html_color);

// The longest start of `text` that has at most `max_bytes` bytes and ends on a whole UTF-8
// character.
std::string_view FitUtf8(std::string_view text, size_t max_bytes);

}  // namespace tamo
