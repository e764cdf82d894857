#include "publish/upload_folders.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace tamo {
namespace {

// The build record older versions kept in the output folder: it holds every picture's metadata,
// which the published images do not.
constexpr std::string_view kOldBuildRecord = ".tamo-build";

std::string WithTrailingSlash(std::string_view s) {
  std::string out(s);
  if (out.empty() || out.back() != '/') out += '/';
  return out;
}

}  // namespace

std::vector<UploadFolder> BuildUploadFolders(std::string_view output_folder,
                                             const std::vector<std::string>& subfolders,
                                             std::string_view remote_directory) {
  std::vector<UploadFolder> folders;
  std::string local = WithTrailingSlash(output_folder);
  std::string remote =
      remote_directory.empty() ? std::string() : WithTrailingSlash(remote_directory);
  folders.push_back({local, remote});
  for (const std::string& name : subfolders) {
    folders.push_back({local + name + "/", remote + name + "/"});
  }
  return folders;
}

std::optional<std::vector<LocalFile>> ListLocalFiles(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return std::nullopt;
  std::vector<LocalFile> files;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return std::nullopt;
    std::error_code type_ec;
    // Only regular files: a pipe or device in the folder would block or never end.
    if (!it->is_regular_file(type_ec)) continue;
    if (it->path().filename() == kOldBuildRecord) continue;
    std::error_code size_ec;
    uint64_t size = it->file_size(size_ec);
    if (size_ec) size = 0;
    files.push_back({it->path().filename().string(), size});
  }
  if (ec) return std::nullopt;
  std::sort(files.begin(), files.end(),
            [](const LocalFile& a, const LocalFile& b) { return a.name < b.name; });
  return files;
}

UploadCount CountUploadFiles(const std::vector<UploadFolder>& folders) {
  UploadCount count;
  for (const UploadFolder& f : folders) {
    auto files = ListLocalFiles(f.local);
    if (!files) continue;
    for (const LocalFile& file : *files) {
      ++count.files;
      count.bytes += file.size;
    }
  }
  return count;
}

}  // namespace tamo
