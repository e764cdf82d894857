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
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c != '%' || i + 1 >= format.size()) {
      out.push_back(c);
      continue;
    }
    char conv = format[i + 1];
    if (conv == '%') {
      out.push_back('%');
      ++i;
    } else if (IsAsciiLetter(conv)) {
      if (next < values.size()) {
        if (conv == 'd' || conv == 's' || conv == 'c') AppendValue(values[next], out);
        ++next;
      }
      ++i;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace tamo
