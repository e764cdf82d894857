// HTML escaping for text that comes from picture files (EXIF and IPTC values), so a picture
// cannot put markup or script into a gallery page. Pure; any thread.
#pragma once

#include <string>
#include <string_view>

namespace tamo {

// `text` with & < > " ' written as character references.
std::string EscapeHtml(std::string_view text);

}  // namespace tamo
