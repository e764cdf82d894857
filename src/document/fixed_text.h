// Fixed-capacity text fields of the stored records: NUL-terminated byte strings in arrays of a
// given size, where bytes after the NUL mean nothing and a field read from a file may lack its
// NUL. Reads never run past the array; writes refuse a text that does not fit rather than cut
// it. Pure functions; any thread.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace tamo {

// The text of a field: up to its first NUL, or the whole array when there is none.
template <size_t N>
std::string_view TextOf(const char (&field)[N]) {
  const void* nul = std::memchr(field, '\0', N);
  return std::string_view(field, nul ? static_cast<const char*>(nul) - field : N);
}

// Stores `text` with its NUL and zeroes the rest. Returns false and leaves the field as it was
// when the text (plus NUL) does not fit or holds a NUL itself.
template <size_t N>
bool SetText(char (&field)[N], std::string_view text) {
  if (text.size() >= N || text.find('\0') != std::string_view::npos) return false;
  std::memset(field, 0, N);
  if (!text.empty()) std::memcpy(field, text.data(), text.size());
  return true;
}

// Makes sure the field ends in a NUL (a field from a hostile file may fill the array).
template <size_t N>
void TerminateText(char (&field)[N]) {
  field[N - 1] = '\0';
}

}  // namespace tamo
