// Remembered FTP passwords in the desktop secret store (the Secret Service over D-Bus, through
// libsecret), keyed by server and user name, and the rules that keep passwords out of files:
// a password found scrambled in a record read from an older file is taken out of the record and
// moved into the store when "Remember password" is kept. Calls block on D-Bus; call them from a
// thread that may wait (not a paint handler). Any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/result.h"
#include "publish/ftp_settings.h"

namespace tamo {

// The message for a missing secret store, shown by the front ends.
inline constexpr std::string_view kNoSecretStoreText =
    "No desktop secret store is running: the password cannot be remembered";

// Stores the password for this server and user, replacing an earlier one.
Status StoreFtpPassword(std::string_view server, std::string_view user, std::string_view password);

// The remembered password, nothing when none is stored, or an error when the store cannot be
// reached.
Result<std::optional<std::string>> LookupFtpPassword(std::string_view server,
                                                     std::string_view user);

// Forgets the password for this server and user (nothing stored is not an error).
Status ForgetFtpPassword(std::string_view server, std::string_view user);

struct LoadedFtpPassword {
  std::string password;        // clear text, for this session only
  bool store_missing = false;  // "Remember password" was set but no store could be reached
};

// Takes the password for a record just read from a workspace or the preference store. A
// scrambled password in the record (older files) is unscrambled and the field zeroed; with
// "Remember password" set it is moved into the secret store, otherwise it is only kept for this
// session. An empty field with "Remember password" set is looked up in the store. When the store
// cannot be reached, "Remember password" is cleared in the record and store_missing is set.
LoadedFtpPassword TakeFtpPassword(FtpSettings& settings);

// Keeps or forgets the password after the user edited the settings: with "Remember password" set
// the password is stored, otherwise any remembered one is forgotten. When no store can be
// reached the flag is cleared in the record and an error with kNoSecretStoreText is returned.
Status RememberFtpPassword(FtpSettings& settings, std::string_view password);

}  // namespace tamo
