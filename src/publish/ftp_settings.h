// FtpSettings: the 904-byte FTP settings record stored whole in workspace files and in the
// "FTPData" preference value, with its normalising rules and the password scramble. Plain data
// and pure functions; any thread. This module has no dependencies, so the document layer can
// read and write the record without the upload engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace tamo {

// Flag bits of FtpSettings::flags; the other bits are kept as read.
inline constexpr uint32_t kFtpOverwriteExisting = 1u << 0;
inline constexpr uint32_t kFtpRememberPassword = 1u << 1;
inline constexpr uint32_t kFtpDeleteIfAborted = 1u << 2;
inline constexpr uint32_t kFtpPassive = 1u << 3;

inline constexpr uint16_t kFtpDefaultPort = 21;

// The stored record, little-endian, byte for byte. Text fields are NUL-terminated. A new record
// is all zero.
struct FtpSettings {
  char server[128] = {};
  char remote_directory[512] = {};
  char user_name[128] = {};
  char password[128] = {};  // scrambled in memory, zeros in every file
  uint16_t port = 0;        // 0 means 21
  uint16_t reserved = 0;
  uint32_t flags = 0;
};
static_assert(sizeof(FtpSettings) == 904);
static_assert(offsetof(FtpSettings, server) == 0);
static_assert(offsetof(FtpSettings, remote_directory) == 128);
static_assert(offsetof(FtpSettings, user_name) == 640);
static_assert(offsetof(FtpSettings, password) == 768);
static_assert(offsetof(FtpSettings, port) == 896);
static_assert(offsetof(FtpSettings, reserved) == 898);
static_assert(offsetof(FtpSettings, flags) == 900);

// The text of a fixed field, up to its first NUL (the whole field when it has none).
std::string_view FieldText(std::span<const char> field);

// Stores `text` NUL-terminated in `field`, zero-filling the rest. Fails, leaving the field
// unchanged, when the text does not fit or holds a NUL.
Status SetFieldText(std::span<char> field, std::string_view text);

// Leading and trailing spaces removed.
std::string TrimSpaces(std::string_view text);

// Backslashes turned into "/", then trailing and leading "/" removed: "/www/gallery/" ->
// "www/gallery". Spaces are trimmed first.
std::string NormaliseRemoteDirectory(std::string_view text);

// The remote-directory treatment, then a leading "ftp://" in any letter case removed:
// " FTP://host/ " -> "host".
std::string NormaliseServer(std::string_view text);

// Applies the rules above to the server, the remote directory and the user name (trimmed).
void NormaliseFtpSettings(FtpSettings& settings);

// The port to connect to: 0 becomes 21.
uint16_t EffectivePort(const FtpSettings& settings);

// The password scramble: byte i of the text before its NUL becomes byte XOR (i AND mask). It
// is its own inverse, and it never turns a byte of 0x20 or more into a NUL.
void ScramblePassword(std::span<char> field);

// The clear password of a record whose password field holds scrambled text.
std::string UnscrambledPassword(const FtpSettings& settings);

// Stores `password` scrambled in the record's password field. Fails when it does not fit.
Status SetScrambledPassword(FtpSettings& settings, std::string_view password);

// The record as it goes into a file or the preference store: the password field zeroed.
FtpSettings FtpSettingsForStorage(const FtpSettings& settings);

// The record's 904 bytes.
std::span<const uint8_t, sizeof(FtpSettings)> FtpSettingsBytes(const FtpSettings& settings);

// A record from its 904 stored bytes; fails on any other size. Reserved and unknown flag bits
// are kept; text fields without a NUL get one in their last byte.
Result<FtpSettings> FtpSettingsFromBytes(std::span<const uint8_t> bytes);

}  // namespace tamo
