#include "generator/pages/alt_text.h"

namespace tamo {
namespace {

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// The caption's words: tags dropped, line breaks and runs of spaces made one space.
std::string PlainCaption(std::string_view caption) {
  std::string out;
  bool in_tag = false, space = false;
  for (char c : caption) {
    if (in_tag) {
      if (c == '>') in_tag = false;
      continue;
    }
    if (c == '<') {
      in_tag = true;
      space = true;  // "<br>" between two words keeps them apart
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      space = true;
      continue;
    }
    if (space && !out.empty()) out += ' ';
    space = false;
    if (c == '"') {
      out += "&quot;";
    } else if (c == '>') {
      out += "&gt;";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string PictureAltText(std::string expanded, std::string_view short_caption, int number,
                           int total) {
  if (!IsBlank(expanded)) return expanded;
  std::string caption = PlainCaption(short_caption);
  if (!caption.empty()) return caption;
  return "Picture " + std::to_string(number) + " of " + std::to_string(total);
}

}  // namespace tamo
