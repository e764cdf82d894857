// The desktop program's command line: at most one argument, the workspace to open. Pure
// functions; any thread.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace tamo {

// The workspace path of the program's arguments (without the program name): one pair of
// surrounding double quotes is removed. A path split by a caller that did not quote it is
// joined again with single spaces. None when there is no argument or it is empty.
std::optional<std::string> StartupWorkspaceArgument(std::span<const std::string> args);

}  // namespace tamo
