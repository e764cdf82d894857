// The FtpSettings kept in the preferences store as "FTPData": the login and flags a new
// workspace starts from. The store never holds a password (a remembered one lives in the
// desktop secret store) nor a remote directory (that comes only from a workspace file). Call
// on the thread that owns the document.
#pragma once

#include "document/preferences_store.h"
#include "platform/result.h"
#include "publish/ftp_settings.h"

namespace tamo {

// The stored record, its remote directory emptied and its password field zeros. Fails when
// the store or the value cannot be read.
Result<FtpSettings> ReadStoredFtpSettings(const PreferencesStore& store);

// Stores `settings` with the password field zeroed. On failure the store keeps what it held.
Status WriteStoredFtpSettings(PreferencesStore& store, const FtpSettings& settings);

}  // namespace tamo
