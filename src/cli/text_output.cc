#include "cli/text_output.h"

#include <cstdio>

namespace tamo::cli {

// Length of the well-formed UTF-8 sequence at the start of `s`, or 0 when it is not one.
static size_t Utf8SequenceLength(std::string_view s) {
  const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char c = b(0);
  if (c < 0x80) return 1;
  size_t n;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;  // no overlong forms
    if (c == 0xED) hi = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (s.size() < n || b(1) < lo || b(1) > hi) return 0;
  for (size_t i = 2; i < n; ++i) {
    if (b(i) < 0x80 || b(i) > 0xBF) return 0;
  }
  return n;
}

// Appends the bytes of `text` as valid UTF-8: each byte that is not part of a well-formed
// sequence becomes U+FFFD. For JSON, quotes, backslashes and control characters are escaped;
// for a terminal, control characters become "?" so that a file cannot drive the terminal.
void AppendText(std::string& out, std::string_view text, Target target) {
  while (!text.empty()) {
    const size_t n = Utf8SequenceLength(text);
    if (n == 0) {
      out += target == Target::Json ? "\\ufffd" : "\xEF\xBF\xBD";
      text.remove_prefix(1);
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(text[0]);
    const bool c1_control = n == 2 && c == 0xC2 && static_cast<unsigned char>(text[1]) < 0xA0;
    if (target == Target::Json && n == 1 && (c < 0x20 || c == '"' || c == '\\')) {
      switch (c) {
        case '"':
          out += "\\\"";
          break;
        case '\\':
          out += "\\\\";
          break;
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        default: {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", c);
          out += escape;
        }
      }
    } else if (target == Target::Terminal && (c < 0x20 || c == 0x7F || c1_control)) {
      out += '?';
    } else {
      out.append(text.data(), n);
    }
    text.remove_prefix(n);
  }
}

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  AppendText(out, text, Target::Json);
  out += '"';
  return out;
}

}  // namespace tamo::cli
