/*
 * Joins the arguments with single spaces, then strips one enclosing pair of double quotes; an
 * empty result counts as no argument.
 */
#include "shell/command_line.h"

namespace tamo {

std::optional<std::string> StartupWorkspaceArgument(std::span<const std::string> args) {
  std::string path;
  for (const std::string& a : args) {
    if (!path.empty()) path += ' ';
    path += a;
  }
  // The size test keeps a single quote character from matching as both ends.
  if (path.size() >= 2 && path.front() == '"' && path.back() == '"') {
    path = path.substr(1, path.size() - 2);
  }
  if (path.empty()) return std::nullopt;
  return path;
}

}  // namespace tamo
