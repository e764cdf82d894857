// Percent-encoding of paths for URLs: file names in gallery pages, installation folders in
// file URLs. Stateless; any thread.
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

}  // namespace tamo
