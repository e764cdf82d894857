/*
 * Extracts file names from raw listing text, one line at a time. ForEachLine cuts the text, and
 * the parser for the listing's format decides whether a line is a file and where its name starts.
 * Lines that do not fit are dropped without an error, so a listing in the wrong format can come
 * back as an empty vector, just like an empty folder.
 */
#include "publish/remote_listing.h"

#include <cctype>

#include "platform/paths.h"

namespace tamo {
namespace {

// Calls `line_fn` for each line without its CR LF.
template <typename Fn>
void ForEachLine(std::string_view text, Fn line_fn) {
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Empty lines are withheld, which is what lets ParseListListing read line[0] unchecked.
    if (!line.empty()) line_fn(line);
    // A last line without a line feed has been delivered by now.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

// Skips `count` whitespace-separated fields and the blanks after them; returns the rest, or
// npos when the line has fewer fields.
size_t SkipFields(std::string_view line, int count) {
  size_t pos = 0;
  for (int i = 0; i < count; ++i) {
    while (pos < line.size() && line[pos] == ' ') ++pos;
    if (pos == line.size()) return std::string_view::npos;
    while (pos < line.size() && line[pos] != ' ') ++pos;
  }
  while (pos < line.size() && line[pos] == ' ') ++pos;
  // A line that stops after the skipped fields also gives npos, so no empty name results. For "a
  // b c" and a count of 2 the result is 5.
  return pos < line.size() ? pos : std::string_view::npos;
}

bool IsDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

std::string_view FirstField(std::string_view s) { return s.substr(0, s.find(' ')); }

}  // namespace

std::vector<std::string> ParseMlsdListing(std::string_view text) {
  std::vector<std::string> names;
  ForEachLine(text, [&](std::string_view line) {
    // Only the first space separates facts from name: "type=file;size=12; my pic.jpg" yields "my
    // pic.jpg".
    size_t space = line.find(' ');
    if (space == std::string_view::npos || space + 1 >= line.size()) return;
    std::string_view facts = line.substr(0, space);
    std::string_view name = line.substr(space + 1);
    // Stays false when there is no type fact, so such an entry is left out.
    bool is_file = false;
    while (!facts.empty()) {
      size_t semi = facts.find(';');
      std::string_view fact = facts.substr(0, semi);
      size_t eq = fact.find('=');
      if (eq != std::string_view::npos && EqualsIgnoreCase(fact.substr(0, eq), "type")) {
        is_file = EqualsIgnoreCase(fact.substr(eq + 1), "file");
      }
      if (semi == std::string_view::npos) break;
      facts.remove_prefix(semi + 1);
    }
    if (is_file) names.emplace_back(name);
  });
  return names;
}

std::vector<std::string> ParseListListing(std::string_view text) {
  std::vector<std::string> names;
  ForEachLine(text, [&](std::string_view line) {
    char kind = line[0];
    // Folders ("d") and links ("l") match neither this test nor the digit test below, and so are
    // dropped.
    if (kind == '-') {
      // Unix form: permissions, links, owner, group, size, month, day, time or year, name.
      size_t pos = SkipFields(line, 8);
      if (pos != std::string_view::npos) names.emplace_back(line.substr(pos));
      return;
    }
    if (std::isdigit(static_cast<unsigned char>(kind))) {
      // DOS form: date, time, "<DIR>" or size, name.
      size_t third = SkipFields(line, 2);
      size_t pos = SkipFields(line, 3);
      if (third == std::string_view::npos || pos == std::string_view::npos) return;
      // A size is all digits while "<DIR>" is not. In "01-02-03 10:00AM 12 a b.jpg" the third
      // field is "12" and the name is "a b.jpg".
      if (IsDigits(FirstField(line.substr(third)))) names.emplace_back(line.substr(pos));
    }
  });
  return names;
}

}  // namespace tamo
