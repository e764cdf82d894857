// Turning IPTC value bytes into UTF-8 page text by the record's coded character set (dataset
// 1:90): UTF-8 when it announces it, otherwise the Western code page that writers mean by
// Latin-1. Pure; any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tamo {

// Whether a coded character set value (dataset 1:90) announces UTF-8 ("ESC % G").
bool IsUtf8CharacterSet(std::string_view coded_character_set);

// `latin1` as UTF-8: bytes 0x80-0x9F by the Windows Western code page (its printable marks, the
// euro sign and quotation marks), the others as ISO 8859-1.
std::string Latin1ToUtf8(std::string_view latin1);

// The length of the longest prefix of `utf8` of at most `limit` bytes that does not end inside
// a multi-byte character (one cut short at the end of the text is left out too).
size_t Utf8PrefixLength(std::string_view utf8, size_t limit);

}  // namespace tamo
