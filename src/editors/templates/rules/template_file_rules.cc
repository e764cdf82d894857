#include "editors/templates/rules/template_file_rules.h"

#include <filesystem>

namespace tamo {
namespace {

// `path` made absolute and free of "." and ".." parts, without touching the file system
// beyond the working folder.
std::filesystem::path Normal(std::string_view path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(path), ec);
  if (ec) p = std::filesystem::path(path);
  p = p.lexically_normal();
  // "/a/b/" names the folder "/a/b".
  return p.has_filename() ? p : p.parent_path();
}

bool IsInside(const std::filesystem::path& file, const std::filesystem::path& folder) {
  const std::filesystem::path rel = file.lexically_relative(folder);
  return !rel.empty() && *rel.begin() != ".." && *rel.begin() != ".";
}

}  // namespace

bool MaySaveInPlace(std::string_view path, bool is_default, std::string_view installed_templates) {
  if (is_default || path.empty()) return false;
  if (installed_templates.empty()) return true;
  const std::filesystem::path file = Normal(path);
  const std::filesystem::path folder = Normal(installed_templates);
  if (IsInside(file, folder)) return false;
  // The same folder reached through a link counts as well.
  std::error_code ec;
  const std::filesystem::path real_folder = std::filesystem::weakly_canonical(folder, ec);
  if (ec) return true;
  const std::filesystem::path real_file = std::filesystem::weakly_canonical(file, ec);
  return ec || !IsInside(real_file, real_folder);
}

std::string TemplateEditorTitle(std::string_view path, bool modified) {
  std::string title = std::filesystem::path(path).filename().string();
  title += ' ';
  title += modified ? '*' : ' ';
  return title;
}

}  // namespace tamo
