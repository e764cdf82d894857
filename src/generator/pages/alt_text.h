// Alt texts of thumbnails and pictures. An alt text template that expands to nothing gives a
// description of the picture instead of an empty alt attribute: its short caption as plain
// text, else "Picture N of M". Pure; any thread.
#pragma once

#include <string>
#include <string_view>

namespace tamo {

// `expanded` when it holds more than spaces; else the caption without its markup and line
// breaks (quotes written as references, so it fits an attribute), else "Picture N of M".
// Requires: 1 <= number <= total.
std::string PictureAltText(std::string expanded, std::string_view short_caption, int number,
                           int total);

}  // namespace tamo
