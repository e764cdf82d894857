// The facts line of the picture properties panel: picture size, file size and file date of one
// picture, or "N/A" while its size is not known. Pure function; any thread.
#pragma once

#include <string>

namespace tamo {

struct PictureEntry;

// "WIDTHxHEIGHT\nSIZE bytes\nM/D/YYYY" ("Kbytes" and the size in KiB above 1024 bytes); the
// date is the entry's local file time.
std::string PictureInfoText(const PictureEntry& entry);

}  // namespace tamo
