/*
 * Moves the FTP record between its struct and the raw bytes of the preferences store, zeroing the
 * password after decoding and passing the record through FtpSettingsForStorage before encoding.
 */
#include "document/storage/stored_ftp_settings.h"

#include <algorithm>
#include <cstddef>

namespace tamo {

// The store holds plain bytes, so a struct layout that drifts from these constants must stop the
// build.
static_assert(kFtpDataSize == sizeof(FtpSettings));
static_assert(kFtpRemoteDirectoryOffset == offsetof(FtpSettings, remote_directory));
static_assert(kFtpPasswordOffset == offsetof(FtpSettings, password));

Result<FtpSettings> ReadStoredFtpSettings(const PreferencesStore& store) {
  auto bytes = store.ReadFtpData();
  if (!bytes.ok()) return bytes.error();
  Result<FtpSettings> settings = FtpSettingsFromBytes(*bytes);
  if (!settings.ok()) return settings;
  // An older store may still hold a scrambled password; it is never taken from there.
  std::fill(std::begin(settings->password), std::end(settings->password), '\0');
  return settings;
}

Status WriteStoredFtpSettings(PreferencesStore& store, const FtpSettings& settings) {
  FtpSettings stored = FtpSettingsForStorage(settings);
  return store.WriteFtpData(FtpSettingsBytes(stored));
}

}  // namespace tamo
