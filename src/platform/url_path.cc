/*
 * Percent-encodes path text byte by byte, with KeptInUrlPath deciding what passes unchanged. The
 * input is taken as raw text: a '%' becomes "%25", so encoding twice changes the result.
 */
#include "platform/url_path.h"

namespace tamo {
namespace {

bool KeptInUrlPath(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '/':
    case '-':
    case '.':
    case '_':
    case '~':
    case '!':
    case '$':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case ';':
    case '=':
    case '@':
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string EncodeUrlPath(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(path.size());
  for (char ch : path) {
    // Plain char may be signed; without the cast a byte such as 0xC3 could index kHex with a
    // negative number.
    unsigned char c = static_cast<unsigned char>(ch);
    if (KeptInUrlPath(c)) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    }
  }
  return out;
}

}  // namespace tamo
