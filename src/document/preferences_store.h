// PreferencesStore: the values that outlive a workspace — "Preferences", "LastWorkspace",
// "RecentWorkspace1"-"RecentWorkspace4", "TipVal" and "FTPData" — kept by their names in one
// per-user store file ($XDG_CONFIG_HOME/tamo/registry, mode 0600). Every write rewrites the
// file atomically, so a crash leaves the previous store. Reads and writes report failure to
// the caller and never show anything; a failed read leaves the caller's default. The file is
// one value per line: name, type (binary, text or number) and the value (hexadecimal bytes,
// percent-escaped text, or a decimal number; see store_format.h). Meant for the user interface
// thread; the object holds only the path, so separate objects may be used from separate threads.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/preferences.h"
#include "document/store_format.h"
#include "platform/result.h"

namespace tamo {

inline constexpr int kRecentWorkspaceCount = 4;
using RecentWorkspaces = std::array<std::string, kRecentWorkspaceCount>;

// Tip state: show the "add pictures" tip, the "build" tip, or none.
inline constexpr int32_t kTipAddPictures = 2;
inline constexpr int32_t kTipBuild = 1;
inline constexpr int32_t kNoTips = 0;

// The FTP settings record as the store keeps it (see publish/ftp_settings.h).
inline constexpr size_t kFtpDataSize = 904;
inline constexpr size_t kFtpRemoteDirectoryOffset = 128;
inline constexpr size_t kFtpRemoteDirectorySize = 512;
inline constexpr size_t kFtpPasswordOffset = 768;
inline constexpr size_t kFtpPasswordSize = 128;

// ConfigFolder() + "/registry".
std::string DefaultPreferencesStorePath();

class PreferencesStore {
 public:
  explicit PreferencesStore(std::string path = DefaultPreferencesStorePath());

  const std::string& path() const { return path_; }

  // Sets one value (creating the file and its folder when missing). A text holds no NUL; a
  // number is 4 little-endian bytes. On failure the stored value keeps what it held.
  Status WriteValue(std::string_view name, std::span<const uint8_t> bytes, StoreValueType type);
  // One value, at most `buffer_size` bytes (a text counts its NUL). A missing store or value,
  // a value of another type or a larger value fails.
  Result<std::vector<uint8_t>> ReadValue(std::string_view name, StoreValueType type,
                                         size_t buffer_size) const;

  // "Preferences": exactly the 24-byte record.
  Result<Preferences> ReadPreferences() const;
  Status WritePreferences(const Preferences& preferences);

  // "LastWorkspace": a path of at most 259 bytes.
  Result<std::string> ReadLastWorkspace() const;
  Status WriteLastWorkspace(std::string_view path);

  // "RecentWorkspace1"-"4", newest first. A slot whose value cannot be read is empty.
  RecentWorkspaces ReadRecentWorkspaces() const;
  Status WriteRecentWorkspaces(const RecentWorkspaces& recent);

  // "TipVal"; kTipAddPictures when it cannot be read.
  int32_t ReadTipState() const;
  Status WriteTipState(int32_t tip_state);

  // "FTPData": the 904-byte FTP settings record. Reading empties its remote directory, which
  // comes only from a workspace file. Writing zeroes the password field: a remembered password
  // lives in the desktop secret store, never in this file.
  Result<std::vector<uint8_t>> ReadFtpData() const;
  // Requires: record.size() == kFtpDataSize (anything else fails).
  Status WriteFtpData(std::span<const uint8_t> record);

 private:
  std::string path_;
};

}  // namespace tamo
