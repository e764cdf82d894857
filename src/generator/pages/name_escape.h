// Forms of file names and links for the places they stand in a page: a URL path inside an
// attribute, a string of a script, or a name on disk and in the page text. Source file names
// are outside input: any byte may be in them. Pure; any thread.
#pragma once

#include <string>
#include <string_view>

namespace tamo {

// `path` percent-encoded as a URL path: "/" and the letters, digits and "-._~!$()*+,;=@"
// stay, every other byte (UTF-8 bytes of non-ASCII letters included) becomes %XX. The result
// holds nothing that HTML or a quoted script string treats specially, so it goes into an
// attribute or a script string as it is; a ":" is encoded too, so that a name can never be
// read as a scheme such as "javascript:".
std::string EncodeUrlPath(std::string_view path);

// `text` for a quoted JavaScript string: quotes, backslashes, "<" and line ends (U+2028 and
// U+2029 included) escaped, so a file name or label keeps its value and cannot end the string
// or the script element.
std::string ScriptStringText(std::string_view text);

// `name` with every byte that is not valid UTF-8, and every control character (C0, DEL, C1),
// replaced by "_": a name that is safe on disk, on a web server and in a page. A valid name
// without control characters comes back unchanged.
std::string SafeFileName(std::string_view name);

}  // namespace tamo
