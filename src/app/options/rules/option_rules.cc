/*
 * Keeps the fixed page and encoding tables behind the options dialog and the small conversions its
 * pages apply to text. The tables are handed out as spans over constants, so callers may keep
 * them, and a position found by EncodingPosition fits a list filled in order from
 * DocumentEncodings. CaptionText and FitUtf8 return views into what the caller passed, which must
 * outlive the result.
 */
#include "app/options/rules/option_rules.h"

#include <array>

namespace tamo {
namespace {

// A page number is a row's position here, so the rows must keep the order of OptionsPageIndex. A
// missing row would still compile and leave an empty entry at the end.
constexpr std::array<OptionsPageEntry, kOptionsPageCount> kPages = {{
    {"General", "Application Preferences", "prefs.htm", 1},
    {"Index Page", "Index Table Layout", "adv_sett.htm#TableLayout", 1},
    {"Background", "Index Page Background", "adv_sett.htm#Layout", 2},
    {"Thumbnail Links", "Thumbnail Links", "adv_sett.htm#TLT", 2},
    {"Text Settings", "", "adv_sett.htm#Text", 1},
    {"Title", "Gallery Title Text Template", "adv_sett.htm#Text", 2},
    {"Thumbnail", "Thumbnail Caption Text Template", "adv_sett.htm#Text", 2},
    {"Image Text", "Image Caption Text Template", "adv_sett.htm#Text", 2},
    {"Image Title", "Image Title Text Template", "adv_sett.htm#Text", 2},
    {"HTML Templates", "", "adv_sett.htm#Templates", 1},
    {"File Names", "", "adv_sett.htm#FileNames", 1},
    {"SlideShow", "", "sshow.htm", 1},
    {"AutoRun", "", "autorun.htm", 1},
    {"FTP Settings", "", "ftp.htm", 1},
    {"Folders", "", "adv_sett.htm#Folders", 1},
    {"Overlays", "", "overlays.htm", 1},
}};

// Charsets are compared byte for byte, so "utf-8" does not match the "utf8" row.
constexpr std::array<DocumentEncoding, 18> kEncodings = {{
    {"Western (Latin1)", "iso-8859-1"},
    {"Japanese (Shift JIS)", "Shift_JIS"},
    {"Japanese (JIS)", "iso-2022-jp"},
    {"Japanese (EUC-JP)", "EUC-JP"},
    {"Traditional Chinese", "big5"},
    {"Simplified Chinese", "gb2312"},
    {"Korean", "euc-kr"},
    {"UTF-8 (Unicode)", "utf8"},
    {"Central European (iso-8859-2)", "iso-8859-2"},
    {"Central European (mac-ce)", "x-mac-ce"},
    {"Central European (Win1250)", "windows-1250"},
    {"Cyrillic (iso-8859-5)", "iso-8859-5"},
    {"Cyrillic (MacCyrillic)", "x-mac-cyrillic"},
    {"Cyrillic (Win1251)", "windows-1251"},
    {"Cyrillic (KOI8-R)", "KOI8-R"},
    {"Greek (iso-8859-7)", "iso-8859-7"},
    {"Greek (MacGreek)", "x-mac-greek"},
    {"Greek (Win1253)", "windows-1253"},
}};

// Gives -1 for a character that is no hex digit; the caller must test for it before shifting the
// digit in.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::span<const OptionsPageEntry> OptionsPages() { return kPages; }

std::string_view CaptionText(const OptionsPageEntry& entry) {
  return entry.caption.empty() ? entry.label : entry.caption;
}

int ValidPageIndex(int index) {
  return index >= 0 && index < kOptionsPageCount ? index : kGeneralPage;
}

std::span<const DocumentEncoding> DocumentEncodings() { return kEncodings; }

int EncodingPosition(std::string_view charset) {
  for (size_t i = 0; i < kEncodings.size(); ++i) {
    if (kEncodings[i].charset == charset) return static_cast<int>(i);
  }
  return -1;
}

std::string SubfolderName(std::string_view typed) {
  std::string name(typed);
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  // Emptiness is tested again before each end: for "/" the first step leaves nothing, and back()
  // on an empty string is undefined. One slash goes per end, so "//a//" becomes "/a/".
  if (!name.empty() && name.front() == '/') name.erase(0, 1);
  if (!name.empty() && name.back() == '/') name.pop_back();
  return name;
}

std::string FileNameExample(std::string_view prefix, std::string_view suffix) {
  std::string example(prefix);
  example += "example";
  example += suffix;
  example += ".jpg";
  return example;
}

std::optional<uint32_t> ColorValueOf(std::string_view html_color) {
  // The length is tested first, so reading the first character is valid even for an empty text.
  if (html_color.size() != 7 || html_color[0] != '#') return std::nullopt;
  uint32_t rgb = 0;
  for (size_t i = 1; i < 7; ++i) {
    const int digit = HexDigit(html_color[i]);
    if (digit < 0) return std::nullopt;
    rgb = rgb << 4 | static_cast<uint32_t>(digit);
  }
  // The bytes change places: "#FF8000" gives r 0xFF, g 0x80, b 0 and so 0x000080FF.
  const uint32_t r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
  return b << 16 | g << 8 | r;
}

std::string_view FitUtf8(std::string_view text, size_t max_bytes) {
  if (text.size() <= max_bytes) return text;
  // The text is longer than max_bytes here, so text[end] exists. For the bytes 61 C3 A9 and a
  // limit of 2, end steps from A9 back to C3 and only the first byte is kept.
  size_t end = max_bytes;
  // Step back over continuation bytes to the start of the character that does not fit.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace tamo
