/*
 * Pairs local folders with remote ones by joining names, and reads from disk which files belong to
 * them. CountUploadFiles goes through ListLocalFiles, so totals follow the same filter as the
 * listing. Nothing is cached: a folder that changes between a count and a later listing gives
 * different answers.
 */
#include "publish/upload_folders.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace tamo {
namespace {

std::string WithTrailingSlash(std::string_view s) {
  std::string out(s);
  if (out.empty() || out.back() != '/') out += '/';
  return out;
}

bool IsAsciiAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

bool IsOwnWorkFile(std::string_view name) {
  if (name.starts_with(".tamo")) return true;
  // ".index.htm.Ab12Cd": a dot, the file's own name, a dot and mkstemp's six characters.
  constexpr size_t kTempSuffix = 6;
  // The shortest match has nine characters, such as ".a.Ab12Cd". ".htaccess" is also nine long,
  // but has a "t" where the second dot must be, so it is not taken for a temporary.
  if (name.size() < kTempSuffix + 3 || name.front() != '.') return false;
  size_t dot = name.size() - kTempSuffix - 1;
  if (name[dot] != '.' || dot < 2) return false;
  for (size_t i = dot + 1; i < name.size(); ++i) {
    if (!IsAsciiAlnum(name[i])) return false;
  }
  return true;
}

std::vector<UploadFolder> BuildUploadFolders(std::string_view output_folder,
                                             const std::vector<std::string>& subfolders,
                                             std::string_view remote_directory) {
  std::vector<UploadFolder> folders;
  std::string local = WithTrailingSlash(output_folder);
  // An empty remote directory must stay empty: WithTrailingSlash would turn it into "/", making
  // the remote paths absolute.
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
    // Kept apart from ec, so an entry that cannot be examined, such as a dangling link, is skipped
    // without failing the whole listing.
    std::error_code type_ec;
    // Only regular files: a pipe or device in the folder would block or never end.
    if (!it->is_regular_file(type_ec)) continue;
    std::string name = it->path().filename().string();
    if (IsOwnWorkFile(name)) continue;
    std::error_code size_ec;
    uint64_t size = it->file_size(size_ec);
    // On failure file_size returns the largest possible value, which would wreck the byte total;
    // the file stays listed with size 0.
    if (size_ec) size = 0;
    files.push_back({std::move(name), size});
  }
  // A failed increment moves the iterator to the end, which stops the loop as if it were complete.
  // This check discards the partial list.
  if (ec) return std::nullopt;
  // Directory order is unspecified. The comparison is by byte, so "B" comes before "a".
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
