/*
 * Turns style text into settings on a document, line by line from the top. Each line becomes one
 * SetSetting call, or a whole series for a button set. Nothing is rolled back: lines before a
 * failing one stay applied.
 */
#include "style_source.h"

#include <string_view>

#include "document/installation_layout.h"
#include "document/navigation_setup.h"
#include "document/storage/settings_keys.h"
#include "platform/paths.h"

namespace tamo::tools {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  // '\r' is dropped here so that files with CRLF line ends give clean values.
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
    s.remove_suffix(1);
  }
  return s;
}

Status UseButtonSet(GalleryDocument& doc, std::string_view set) {
  std::string folder =
      JoinPath(JoinPath(NavigationFolder(doc.installation_folder()), "Advanced"), set);
  for (std::string_view nav : {"layout.nav.", "image.nav."}) {
    for (int b = 0; b < kNavigationButtonCount; ++b) {
      std::string key = std::string(nav) + std::string(kButtonFileNames[b]) + ".image";
      std::string file = JoinPath(folder, std::string(kButtonFileNames[b]) + ".gif");
      if (Status s = SetSetting(doc, key, file); !s.ok()) return s;
    }
  }
  return Status::Ok();
}

}  // namespace

Status ApplyStyleSource(GalleryDocument& doc, const std::string& text) {
  int number = 0;
  size_t at = 0;
  // `<=` lets empty text or a final newline yield one last blank line, which is skipped; `at` then
  // passes size() and the loop ends.
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string_view line = Trim(std::string_view(text).substr(at, end - at));
    at = end + 1;
    ++number;
    if (line.empty() || line[0] == '#') continue;
    // Splits at the first '=', so "a=b=c" gives key "a" and value "b=c".
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      return Error{"line " + std::to_string(number) + ": expected KEY=VALUE"};
    }
    std::string_view key = Trim(line.substr(0, eq));
    std::string_view value = Trim(line.substr(eq + 1));
    Status s = key == "buttons" ? UseButtonSet(doc, value) : SetSetting(doc, key, value);
    if (!s.ok()) return Error{"line " + std::to_string(number) + ": " + s.message()};
  }
  return Status::Ok();
}

}  // namespace tamo::tools
