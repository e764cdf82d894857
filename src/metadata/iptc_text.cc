#include "metadata/iptc_text.h"

#include <cstdint>

namespace tamo {
namespace {

// Code points of bytes 0x80-0x9F in the Windows Western code page; its five unassigned bytes
// keep their ISO 8859-1 control code.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

bool IsUtf8CharacterSet(std::string_view coded_character_set) {
  return coded_character_set == "\x1B%G";
}

std::string Latin1ToUtf8(std::string_view latin1) {
  std::string out;
  out.reserve(latin1.size());
  for (char ch : latin1) {
    const auto b = static_cast<uint8_t>(ch);
    AppendUtf8(b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : char32_t{b}, out);
  }
  return out;
}

size_t Utf8PrefixLength(std::string_view utf8, size_t limit) {
  const size_t n = utf8.size() < limit ? utf8.size() : limit;
  if (n == 0) return 0;
  // Find the lead byte of the last character (it has at most three continuation bytes) and
  // leave that character out when it does not end before the cut.
  size_t lead = n;
  while (lead > 0 && n - lead < 4) {
    --lead;
    if ((static_cast<uint8_t>(utf8[lead]) & 0xC0) != 0x80) break;
  }
  const auto b = static_cast<uint8_t>(utf8[lead]);
  const size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
  return n > lead && b >= 0xC0 && n - lead < length ? lead : n;
}

}  // namespace tamo
