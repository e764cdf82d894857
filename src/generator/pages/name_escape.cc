/*
 * Rewrites text byte by byte for script strings, and sequence by sequence for file names.
 * ScriptStringText lets bytes it does not escape through without checking them as UTF-8.
 * SafeFileName asks Utf8SequenceLength at each position and either copies the whole character or
 * writes one underscore. Different names can therefore come out equal, so uniqueness has to be
 * checked on the result.
 */
#include "generator/pages/name_escape.h"

namespace tamo {
namespace {

// The length of the valid UTF-8 sequence at `s[at]`, or 0 when the bytes there are not one
// (overlong forms, surrogates and code points above U+10FFFF are not).
size_t Utf8SequenceLength(std::string_view s, size_t at) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  size_t len;
  unsigned char lo = 0x80, hi = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    len = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    len = 3;
    // Only the second byte has a narrower range after these leads. E0 80 AF, a three-byte spelling
    // of "/", fails here because 80 is below A0.
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    len = 4;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // Catches a sequence cut off by the end of the text before the reads below. `at` must be less
  // than s.size().
  if (s.size() - at < len) return 0;
  if (byte(at + 1) < lo || byte(at + 1) > hi) return 0;
  for (size_t i = 2; i < len; ++i) {
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  }
  return len;
}

}  // namespace

std::string ScriptStringText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\x22";
        break;
      case '\'':
        out += "\\x27";
        break;
      case '<':
        out += "\\x3C";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        // U+2028 and U+2029 end a line inside a script string too.
        if (c == '\xE2' && i + 2 < text.size() && text[i + 1] == '\x80' &&
            (text[i + 2] == '\xA8' || text[i + 2] == '\xA9')) {
          out += text[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
          // Skips the other two bytes of the character; the loop steps over the first.
          i += 2;
        } else {
          out.push_back(c);
        }
    }
  }
  return out;
}

std::string SafeFileName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  size_t i = 0;
  while (i < name.size()) {
    size_t len = Utf8SequenceLength(name, i);
    unsigned char c = static_cast<unsigned char>(name[i]);
    // C1 controls are the two-byte sequences C2 80 to C2 9F and become a single underscore.
    bool control = c < 0x20 || c == 0x7F ||
                   (c == 0xC2 && len == 2 && static_cast<unsigned char>(name[i + 1]) < 0xA0);
    if (len == 0 || control) {
      out.push_back('_');
      // A bad byte is passed alone, since the next may begin a valid character: a lone E2 82 gives
      // two underscores.
      i += len == 0 ? 1 : len;
    } else {
      out.append(name.substr(i, len));
      i += len;
    }
  }
  return out;
}

}  // namespace tamo
