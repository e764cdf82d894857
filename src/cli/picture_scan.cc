/*
 * Lists the supported pictures of a folder, and on request of its sub-folders, in a repeatable
 * order. ScanPictureFolder starts the recursion, and ScanInto appends each folder's sorted files
 * before going into its sorted sub-folders. A folder that can't be read ends the whole scan, and
 * the paths gathered so far are dropped.
 */
#include "cli/picture_scan.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "generator/driver/build_store.h"
#include "platform/paths.h"

namespace tamo::cli {

namespace fs = std::filesystem;

bool IsSupportedPicture(std::string_view path) {
  static constexpr std::string_view kExtensions[] = {".jpg", ".jpeg", ".jpe", ".bmp",
                                                     ".gif", ".png",  ".tif", ".tiff"};
  std::string_view ext = ExtensionOf(path);
  return std::any_of(std::begin(kExtensions), std::end(kExtensions),
                     [&](std::string_view e) { return EqualsIgnoreCase(ext, e); });
}

using SkipFolder = std::function<bool(const std::string& folder)>;

static Status ScanInto(const fs::path& folder, bool recursive, const SkipFolder& skip,
                       std::vector<std::string>& out) {
  std::error_code ec;
  std::vector<fs::path> files, folders;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::directory_entry& e = *it;
    std::string name = e.path().filename().string();
    // Kept apart from ec, so an entry whose type can't be read is passed over instead of ending
    // the loop.
    std::error_code type_ec;
    if (e.is_directory(type_ec)) {
      if (recursive && !name.starts_with(".")) folders.push_back(e.path());
    } else if (IsSupportedPicture(name) && e.is_regular_file(type_ec)) {
      files.push_back(e.path());
    }
  }
  if (ec) return Error{"can't read folder " + folder.string() + ": " + ec.message()};
  std::sort(files.begin(), files.end());
  std::sort(folders.begin(), folders.end());
  for (const fs::path& f : files) out.push_back(f.string());
  for (const fs::path& d : folders) {
    // Tested for sub-folders only, so the folder the caller named is scanned even if it holds a
    // snapshot. An empty skip must not be called: std::function would throw.
    if (HoldsBuildSnapshot(d.string()) || (skip && skip(d.string()))) continue;
    if (Status s = ScanInto(d, recursive, skip, out); !s) return s;
  }
  return Status::Ok();
}

Result<std::vector<std::string>> ScanPictureFolder(const std::string& folder, bool recursive,
                                                   const SkipFolder& skip) {
  std::vector<std::string> out;
  if (Status s = ScanInto(folder, recursive, skip, out); !s) return s.error();
  return out;
}

}  // namespace tamo::cli
