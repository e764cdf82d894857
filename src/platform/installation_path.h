// The stored form of paths below a base folder (the installation folder, or its "Navigation"
// folder for button images): the base is replaced by a single "*", so settings files keep
// working when the program is installed somewhere else. The prefix test is exact, as paths are
// on this platform, and matches whole folder names only. Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>

namespace tamo {

// `path` with a leading `base` replaced by "*" when `base` is a whole-folder prefix of it
// ("/opt/tamo/templates/t.htm" -> "*/templates/t.htm"); otherwise `path` unchanged.
// An empty base never matches.
std::string ToInstallationForm(std::string_view path, std::string_view base);

// The full path of a stored path: a leading "*" becomes `base` and the rest's separators become
// '/' (stored forms written on Windows hold '\'). Paths without the "*" come back unchanged.
std::string FromInstallationForm(std::string_view stored, std::string_view base);

}  // namespace tamo
