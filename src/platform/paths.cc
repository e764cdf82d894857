/*
 * Splits, joins and compares path text without touching the file system. The splitting helpers
 * rest on LastSeparator and return views into the caller's text, which must outlive them; the
 * others return copies or a bool.
 */
#include "platform/paths.h"

#include <algorithm>

namespace tamo {

std::string ToForwardSlashes(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

// Counts i one above the index, so the unsigned counter can reach 0 without wrapping.
static size_t LastSeparator(std::string_view path) {
  for (size_t i = path.size(); i > 0; --i) {
    if (IsPathSeparator(path[i - 1])) return i - 1;
  }
  return std::string_view::npos;
}

std::string_view FileNamePart(std::string_view path) {
  size_t p = LastSeparator(path);
  return p == std::string_view::npos ? path : path.substr(p + 1);
}

std::string_view FolderPart(std::string_view path) {
  size_t p = LastSeparator(path);
  // "/a" and "a" both give an empty folder.
  return p == std::string_view::npos ? std::string_view() : path.substr(0, p);
}

std::string_view ExtensionOf(std::string_view path) {
  std::string_view name = FileNamePart(path);
  size_t dot = name.rfind('.');
  // A leading dot counts too: ".profile" is all extension and has an empty stem.
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

std::string_view StemOf(std::string_view path) {
  std::string_view name = FileNamePart(path);
  size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? name : name.substr(0, dot);
}

// "a/" and "/b" give "a/b". An empty part adds no separator, and a '\' already present is kept.
std::string JoinPath(std::string_view a, std::string_view b) {
  if (a.empty()) return std::string(b);
  if (b.empty()) return std::string(a);
  std::string out(a);
  bool a_sep = IsPathSeparator(out.back());
  bool b_sep = IsPathSeparator(b.front());
  if (a_sep && b_sep) {
    b.remove_prefix(1);
  } else if (!a_sep && !b_sep) {
    out.push_back('/');
  }
  out.append(b);
  return out;
}

// Leaves bytes outside A-Z alone, whatever the locale, so UTF-8 sequences stay intact.
static char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

std::string ToLowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = LowerAscii(c);
  return out;
}

bool HasExtension(std::string_view path, std::string_view ext) {
  return EqualsIgnoreCase(ExtensionOf(path), ext);
}

}  // namespace tamo
