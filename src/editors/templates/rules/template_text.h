// A template file as the editor shows it, and the bytes written back after an edit. Templates
// are UTF-8 or single-byte Latin-1 files with any line breaks. The editor sees UTF-8 text with
// "\n" line breaks; writing back keeps every byte the user did not touch as it was: the
// unchanged start and end of the text are copied from the file, and only the edited middle is
// encoded again (in the file's encoding, with the file's line breaks). Pure functions; any
// thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tamo {

enum class TemplateEncoding { kUtf8, kLatin1 };

struct LoadedTemplate {
  std::vector<uint8_t> bytes;  // the file as read
  TemplateEncoding encoding = TemplateEncoding::kUtf8;
  // The text shown: UTF-8, line breaks as "\n", no byte order mark.
  std::string text;
  // offsets[i]: where the text's byte i comes from in `bytes`; one more entry for the end.
  std::vector<size_t> offsets;
  // The line break written for a new line: "\r\n" when the file has more of those than of
  // any other kind, "\r" likewise, else "\n".
  std::string_view line_break = "\n";
};

// True when `bytes` are well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool IsValidUtf8(std::span<const uint8_t> bytes);

// The file's text: UTF-8 when its bytes are valid UTF-8 (a leading byte order mark is kept out
// of the text), else Latin-1. "\r\n", "\r" and U+2029 become "\n".
LoadedTemplate DecodeTemplate(std::vector<uint8_t> bytes);
// As DecodeTemplate in a given encoding: bytes written back for a loaded file are read again
// as that file's encoding (a Latin-1 file stays one). Requires: valid UTF-8 for kUtf8.
LoadedTemplate DecodeTemplateAs(std::vector<uint8_t> bytes, TemplateEncoding encoding);

// The bytes of `text` (UTF-8, "\n" breaks) for the file `loaded` came from. New characters a
// Latin-1 file cannot hold are written as HTML character references ("&#8364;").
std::vector<uint8_t> EncodeTemplate(const LoadedTemplate& loaded, std::string_view text);

}  // namespace tamo
