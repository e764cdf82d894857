// The build record's item form for texts that may hold any byte: the decimal length, ':', then
// the bytes. Plain functions; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tamo {

inline void PutLengthItem(std::string& out, std::string_view item) {
  out += std::to_string(item.size());
  out += ':';
  out += item;
}

// The next item of `in`, which then starts after it; none when `in` does not start with a
// whole item (a length of 1 to 9 digits, ':', that many bytes).
inline std::optional<std::string_view> TakeLengthItem(std::string_view& in) {
  size_t colon = in.find(':');
  if (colon == std::string_view::npos || colon == 0 || colon > 9) return std::nullopt;
  size_t size = 0;
  for (char c : in.substr(0, colon)) {
    if (c < '0' || c > '9') return std::nullopt;
    size = size * 10 + static_cast<size_t>(c - '0');
  }
  if (size > in.size() - colon - 1) return std::nullopt;
  std::string_view item = in.substr(colon + 1, size);
  in.remove_prefix(colon + 1 + size);
  return item;
}

}  // namespace tamo
