// Whole-file reads, atomic writes and private temporary folders. Stateless; any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/regular_file.h"
#include "platform/result.h"

namespace tamo {

// Reads a whole file. Fails with a message naming the path and the reason when it cannot be
// opened or read, when it is not a regular file (a FIFO or device is refused without blocking),
// or when it is larger than `max_bytes`.
Result<std::vector<uint8_t>> ReadWholeFile(const std::string& path,
                                           uint64_t max_bytes = uint64_t{1} << 31);

// As ReadWholeFile, from a file opened already (by OpenRegularFileForReading); `path` names it
// in messages.
Result<std::vector<uint8_t>> ReadWholeFile(const UniqueFd& file, const std::string& path,
                                           uint64_t max_bytes = uint64_t{1} << 31);

// Reads at most the first `max_bytes` of a file (fewer when it is shorter), with the same
// refusals and messages as ReadWholeFile.
Result<std::vector<uint8_t>> ReadFileStart(const std::string& path, size_t max_bytes);

// How a replaced file reaches the disk: kSynced waits for it before the rename, so that a crash
// leaves the old file or the new one; kCache does not wait (the file only saves work, and
// after a crash it may be empty or missing).
enum class WriteDurability { kSynced, kCache };

// Writes `data` to a temporary file beside `path` and renames it over `path`, so a failed write
// or a full disk leaves the previous file intact. `mode` is the new file's permission bits.
// A symbolic link at `path` is written through: the regular file it leads to is replaced and
// the link kept. A FIFO, device, socket or folder at `path` (or at the link's end), and a link
// to nothing, are refused and left as they are.
Status WriteFileAtomic(const std::string& path, std::span<const uint8_t> data, unsigned mode = 0644,
                       WriteDurability durability = WriteDurability::kSynced);
inline Status WriteFileAtomic(const std::string& path, std::string_view text, unsigned mode = 0644,
                              WriteDurability durability = WriteDurability::kSynced) {
  return WriteFileAtomic(
      path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
      mode, durability);
}

// True when `path` is a regular file that holds exactly `data`: a build that would write the
// same bytes again leaves such a file alone, with its time, so an upload sees it unchanged.
bool FileHolds(const std::string& path, std::span<const uint8_t> data);
inline bool FileHolds(const std::string& path, std::string_view text) {
  return FileHolds(
      path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// Creates a new private folder (mode 0700) below $TMPDIR (default /tmp) whose name starts
// with `prefix`, and returns its path.
Result<std::string> MakePrivateTempFolder(std::string_view prefix);

}  // namespace tamo
