/*
 * Fills the placeholders of a script template from a list of values, taken in order. The value's
 * own type, not the placeholder's letter, decides how AppendValue writes it.
 */
#include "generator/pages/script_format.h"

namespace tamo {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

void AppendValue(const ScriptValue& v, std::string& out) {
  if (const long long* n = std::get_if<long long>(&v)) {
    out += std::to_string(*n);
  } else if (const std::string_view* s = std::get_if<std::string_view>(&v)) {
    out.append(*s);
  } else {
    out.push_back(std::get<char>(v));
  }
}

}  // namespace

std::string FormatScript(std::string_view format, std::span<const ScriptValue> values) {
  std::string out;
  out.reserve(format.size() + 256);
  size_t next = 0;
  size_t i = 0;
  while (i < format.size()) {
    const size_t percent = format.find('%', i);
    // A "%" as the last character has no letter after it and is copied with the rest.
    if (percent == std::string_view::npos || percent + 1 >= format.size()) {
      out.append(format.substr(i));
      break;
    }
    out.append(format.substr(i, percent - i));
    const char conv = format[percent + 1];
    if (conv == '%') {
      out.push_back('%');
      i = percent + 2;
    } else if (IsAsciiLetter(conv)) {
      // A letter other than d, s or c uses up a value without writing it, which keeps later
      // placeholders aligned. Once the values run out, placeholders vanish from the output.
      if (next < values.size()) {
        if (conv == 'd' || conv == 's' || conv == 'c') AppendValue(values[next], out);
        ++next;
      }
      i = percent + 2;
    } else {
      // A "%" before a non-letter is plain text, so "50%;" stays unchanged.
      out.push_back('%');
      i = percent + 1;
    }
  }
  return out;
}

}  // namespace tamo
