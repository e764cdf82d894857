#include "platform/installation_path.h"

#include "platform/paths.h"

namespace tamo {

// "/opt/tamo/" and "/opt/tamo" name the same base; "/" stays "/".
static std::string_view TrimTrailingSeparators(std::string_view base) {
  while (base.size() > 1 && IsPathSeparator(base.back())) base.remove_suffix(1);
  return base;
}

std::string ToInstallationForm(std::string_view path, std::string_view base) {
  base = TrimTrailingSeparators(base);
  if (base.empty() || path.substr(0, base.size()) != base) return std::string(path);
  std::string_view rest = path.substr(base.size());
  // "/opt/tamo2/x" is not below "/opt/tamo"; a root base already ends in its separator.
  if (!rest.empty() && !IsPathSeparator(rest.front()) && !IsPathSeparator(base.back())) {
    return std::string(path);
  }
  return "*" + std::string(rest);
}

std::string FromInstallationForm(std::string_view stored, std::string_view base) {
  if (stored.empty() || stored.front() != '*') return std::string(stored);
  std::string rest = ToForwardSlashes(stored.substr(1));
  base = TrimTrailingSeparators(base);
  if (!base.empty() && base.back() == '/' && !rest.empty() && rest.front() == '/') {
    rest.erase(0, 1);
  }
  return std::string(base) + rest;
}

}  // namespace tamo
