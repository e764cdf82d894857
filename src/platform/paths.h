// Path text helpers. Readers accept both '/' and '\' as separators (files written on Windows
// hold '\'); writers produce '/'. Pure functions, callable from any thread.
#pragma once

#include <string>
#include <string_view>

namespace tamo {

// True for '/' and '\'.
constexpr bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

// Every '\' turned into '/'.
std::string ToForwardSlashes(std::string_view path);

// The text after the last separator (the whole text when there is none).
std::string_view FileNamePart(std::string_view path);

// The text before the last separator, without it ("" when there is none).
std::string_view FolderPart(std::string_view path);

// The extension with its dot: the text from the last dot of the file name part, or "".
std::string_view ExtensionOf(std::string_view path);

// The file name part without its extension.
std::string_view StemOf(std::string_view path);

// Joins two parts with exactly one '/'.
std::string JoinPath(std::string_view a, std::string_view b);

// ASCII case-insensitive equality, for extensions, tag names and other names that are not paths.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// ASCII lower case copy.
std::string ToLowerAscii(std::string_view s);

// True when the extension of `path` equals `ext` (given with its dot) ignoring case.
bool HasExtension(std::string_view path, std::string_view ext);

}  // namespace tamo
