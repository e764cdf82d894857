// The folders of an upload run and the files they send: the gallery's output folder first, then
// its role subfolders, each with its remote counterpart. Stateless; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamo {

struct UploadFolder {
  std::string local;   // ends in "/"
  std::string remote;  // "" or ends in "/"
};

// The folder list of a run: `output_folder` with `remote_directory`, then for each subfolder
// name the output folder + name with the remote directory + name.
// Requires: remote_directory is normalised (no leading or trailing "/").
std::vector<UploadFolder> BuildUploadFolders(std::string_view output_folder,
                                             const std::vector<std::string>& subfolders,
                                             std::string_view remote_directory);

struct LocalFile {
  std::string name;  // the file name alone
  uint64_t size = 0;
};

// True for the files of ours that a build leaves beside the gallery and that never go to the
// server: names starting with ".tamo" (the build record ".tamo-build" that older versions kept
// in the output folder, with every picture's metadata, and its kin) and the
// ".NAME.XXXXXX" temporaries of an atomic write cut short. Other dot files (".htaccess") are
// the user's and are sent.
bool IsOwnWorkFile(std::string_view name);

// The files directly inside `folder` (regular files, links followed, our own work files left
// out), in name order; deeper folders are not visited. Nothing when the folder cannot be read.
std::optional<std::vector<LocalFile>> ListLocalFiles(const std::string& folder);

struct UploadCount {
  uint64_t files = 0;
  uint64_t bytes = 0;
};

// The number and total size of the files of every folder; unreadable folders add nothing.
UploadCount CountUploadFiles(const std::vector<UploadFolder>& folders);

}  // namespace tamo
