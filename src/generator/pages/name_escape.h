// Forms of file names and links for the places they stand in a page: a URL path inside an
// attribute, a string of a script, or a name on disk and in the page text. Source file names
// are outside input: any byte may be in them. Pure; any thread.
#pragma once

#include <string>
#include <string_view>

#include "platform/url_path.h"  // EncodeUrlPath, used with the escapes below

namespace tamo {

// `text` for a quoted JavaScript string: quotes, backslashes, "<" and line ends (U+2028 and
// U+2029 included) escaped, so a file name or label keeps its value and cannot end the string
// or the script element.
std::string ScriptStringText(std::string_view text);

// `name` with every byte that is not valid UTF-8, and every control character (C0, DEL, C1),
// replaced by "_": a name that is safe on disk, on a web server and in a page. A valid name
// without control characters comes back unchanged.
std::string SafeFileName(std::string_view name);

}  // namespace tamo
