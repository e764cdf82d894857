// Parsing of FTP directory listings into the names of the files they hold (folders left out).
// Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tamo {

// The file names of an MLSD listing: lines of "fact=value;...; name"; entries whose type fact
// is not "file" are left out.
std::vector<std::string> ParseMlsdListing(std::string_view text);

// The file names of a LIST listing in the Unix form ("-rw-r--r-- 1 u g 12 Jan 1 10:00 name")
// or the DOS form ("01-02-03 10:00AM 12 name", "<DIR>" for folders). Folders, links and lines
// of neither form ("total 12") are left out.
std::vector<std::string> ParseListListing(std::string_view text);

}  // namespace tamo
