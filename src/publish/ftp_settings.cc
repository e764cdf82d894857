/*
 * Moves text between ordinary strings and the fixed char fields of the settings record, cleaning
 * or scrambling it on the way. FieldText reads a field and SetFieldText fills one; the normalising
 * and password functions are built on that pair. The password stays scrambled inside the record
 * and is unscrambled in a copy. For saving, call FtpSettingsForStorage before FtpSettingsBytes,
 * because the latter exposes the record as it stands, password field included.
 */
#include "publish/ftp_settings.h"

#include <algorithm>
#include <cstring>

namespace tamo {
namespace {

// Only the low five bits, so a printable byte never becomes a NUL and the scrambled text keeps
// its length.
constexpr unsigned kScrambleMask = 0x1F;

// N comes from the array type, so the byte written is the field's own last one. A full 128-byte
// field loses its 128th character; a field that already holds a NUL is untouched.
template <size_t N>
void TerminateField(char (&field)[N]) {
  if (std::memchr(field, '\0', N) == nullptr) field[N - 1] = '\0';
}

// Backslashes are converted first so that they count as slashes when the ends are stripped:
// "\www\gallery\" gives "www/gallery". Spaces are trimmed once, before that, so "/ a /" keeps the
// spaces around the a.
std::string SlashTreatment(std::string_view text) {
  std::string s = TrimSpaces(text);
  std::replace(s.begin(), s.end(), '\\', '/');
  size_t end = s.find_last_not_of('/');
  // Empty or all-slash text ends here, so the search for a first non-slash below is sure to find
  // one.
  if (end == std::string::npos) return {};
  s.erase(end + 1);
  s.erase(0, s.find_first_not_of('/'));
  return s;
}

bool StartsWithFtpScheme(std::string_view s) {
  constexpr std::string_view kScheme = "ftp://";
  if (s.size() < kScheme.size()) return false;
  for (size_t i = 0; i < kScheme.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kScheme[i]) return false;
  }
  return true;
}

}  // namespace

// The result points into the field itself, so it changes or goes stale when the field is
// rewritten.
std::string_view FieldText(std::span<const char> field) {
  const char* end = static_cast<const char*>(std::memchr(field.data(), '\0', field.size()));
  return {field.data(), end ? static_cast<size_t>(end - field.data()) : field.size()};
}

Status SetFieldText(std::span<char> field, std::string_view text) {
  // One byte is reserved for the NUL: a 128-byte field takes at most 127 bytes of text.
  if (text.size() >= field.size()) {
    return Error{"text of " + std::to_string(text.size()) + " bytes does not fit a field of " +
                 std::to_string(field.size()) + " bytes"};
  }
  if (text.find('\0') != std::string_view::npos) return Error{"text holds a NUL byte"};
  // The fill wipes the tail of a longer earlier text and supplies the NUL. It also means that text
  // must not be a view into this same field, or it would be erased before the copy.
  std::fill(field.begin(), field.end(), '\0');
  std::copy(text.begin(), text.end(), field.begin());
  return Status::Ok();
}

std::string TrimSpaces(std::string_view text) {
  size_t begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) return {};
  size_t end = text.find_last_not_of(' ');
  return std::string(text.substr(begin, end - begin + 1));
}

std::string NormaliseRemoteDirectory(std::string_view text) { return SlashTreatment(text); }

std::string NormaliseServer(std::string_view text) {
  std::string s = SlashTreatment(text);
  // Backslashes are already slashes here, so "ftp:\\host" also loses its scheme and becomes
  // "host".
  if (StartsWithFtpScheme(s)) s.erase(0, 6);
  return s;
}

void NormaliseFtpSettings(FtpSettings& settings) {
  // Each result is no longer than its source, so it always fits back.
  (void)SetFieldText(settings.server, NormaliseServer(FieldText(settings.server)));
  (void)SetFieldText(settings.remote_directory,
                     NormaliseRemoteDirectory(FieldText(settings.remote_directory)));
  (void)SetFieldText(settings.user_name, TrimSpaces(FieldText(settings.user_name)));
}

uint16_t EffectivePort(const FtpSettings& settings) {
  return settings.port == 0 ? kFtpDefaultPort : settings.port;
}

void ScramblePassword(std::span<char> field) {
  // The index wraps every 32 bytes, so bytes 0 and 32 stay as they are. "abc" becomes "aca": b XOR
  // 1 is c, and c XOR 2 is a.
  for (size_t i = 0; i < field.size() && field[i] != '\0'; ++i) {
    field[i] = static_cast<char>(static_cast<unsigned char>(field[i]) ^ (i & kScrambleMask));
  }
}

std::string UnscrambledPassword(const FtpSettings& settings) {
  char copy[sizeof(settings.password)];
  std::memcpy(copy, settings.password, sizeof(copy));
  // Guarantees a NUL inside the copy even when the record's field has none.
  copy[sizeof(copy) - 1] = '\0';
  ScramblePassword(copy);
  std::string clear(FieldText(copy));
  std::fill(std::begin(copy), std::end(copy), '\0');
  return clear;
}

Status SetScrambledPassword(FtpSettings& settings, std::string_view password) {
  Status st = SetFieldText(settings.password, password);
  if (!st.ok()) return Error{"the password is too long (at most 127 bytes)"};
  ScramblePassword(settings.password);
  return st;
}

FtpSettings FtpSettingsForStorage(const FtpSettings& settings) {
  FtpSettings out = settings;
  std::fill(std::begin(out.password), std::end(out.password), '\0');
  return out;
}

// A view, not a copy: the record must outlive the span.
std::span<const uint8_t, sizeof(FtpSettings)> FtpSettingsBytes(const FtpSettings& settings) {
  return std::span<const uint8_t, sizeof(FtpSettings)>(reinterpret_cast<const uint8_t*>(&settings),
                                                       sizeof(FtpSettings));
}

Result<FtpSettings> FtpSettingsFromBytes(std::span<const uint8_t> bytes) {
  if (bytes.size() != sizeof(FtpSettings)) {
    return Error{"FTP settings record of " + std::to_string(bytes.size()) + " bytes, expected 904"};
  }
  FtpSettings s;
  std::memcpy(&s, bytes.data(), sizeof(s));
  TerminateField(s.server);
  TerminateField(s.remote_directory);
  TerminateField(s.user_name);
  TerminateField(s.password);
  return s;
}

}  // namespace tamo
