/*
 * Keeps named, typed values in one text file that is parsed anew for each read and rewritten whole
 * for each write, so no value is cached between calls. The typed methods turn their data into
 * bytes and go through ReadValue and WriteValue, where the shared checks on type and size sit. A
 * write merges its value into those parsed from the file, then makes the folder if needed and
 * replaces the file. Fixed-size records need a length check on top of ReadValue, which refuses
 * values that are too long but not ones that are too short.
 */
#include "document/preferences_store.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "document/record_bytes.h"
#include "document/store_format.h"
#include "platform/file_io.h"
#include "platform/folders.h"
#include "platform/paths.h"

namespace tamo {

namespace {

// The store holds a handful of small values; anything much larger is not ours.
constexpr uint64_t kMaxStoreBytes = 1 << 20;
// Counts a closing NUL that is not stored, so the longest path is 259 bytes: 259 + 1 fits in
// ReadValue, while the writers refuse 260 with their >= test.
constexpr size_t kMaxTextPath = 260;

constexpr std::string_view kPreferencesName = "Preferences";
constexpr std::string_view kLastWorkspaceName = "LastWorkspace";
constexpr std::string_view kTipName = "TipVal";
constexpr std::string_view kFtpName = "FTPData";
constexpr std::string_view kRecentNames[kRecentWorkspaceCount] = {
    "RecentWorkspace1", "RecentWorkspace2", "RecentWorkspace3", "RecentWorkspace4"};

// Creates the folder and its missing parents, private to the user.
Status MakeFolders(const std::string& folder) {
  // A store path without a folder part needs no folder; this also ends the recursion.
  if (folder.empty()) return Status::Ok();
  struct stat st {};
  if (stat(folder.c_str(), &st) == 0) {
    return S_ISDIR(st.st_mode) ? Status::Ok() : Status(Error{"not a folder: " + folder});
  }
  // Parents come first because mkdir makes one level only. The comparison with the folder itself
  // stops endless recursion on a path that is its own parent.
  std::string parent(FolderPart(folder));
  if (!parent.empty() && parent != folder) {
    if (Status s = MakeFolders(parent); !s.ok()) return s;
  }
  // EEXIST counts as success, since another process may have made the folder after the stat above.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    return Error{"can't create " + folder + ": " + std::strerror(errno)};
  }
  return Status::Ok();
}

std::span<const uint8_t> TextBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

Result<std::string> ReadText(const PreferencesStore& store, std::string_view name) {
  auto bytes = store.ReadValue(name, StoreValueType::kText, kMaxTextPath);
  if (!bytes.ok()) return bytes.error();
  return std::string(bytes->begin(), bytes->end());
}

}  // namespace

std::string DefaultPreferencesStorePath() { return JoinPath(ConfigFolder(), "registry"); }

PreferencesStore::PreferencesStore(std::string path) : path_(std::move(path)) {}

Status PreferencesStore::WriteValue(std::string_view name, std::span<const uint8_t> bytes,
                                    StoreValueType type) {
  if (!IsValidValueName(name)) return Error{"bad value name"};
  if (type == StoreValueType::kNumber && bytes.size() != 4) return Error{"a number is 4 bytes"};
  if (type == StoreValueType::kText &&
      std::find(bytes.begin(), bytes.end(), uint8_t{0}) != bytes.end()) {
    return Error{"a text value holds no NUL"};
  }
  // Stays empty when there is no store yet, so the first write creates a file with just this
  // value.
  std::vector<StoredValue> values;
  struct stat st {};
  if (stat(path_.c_str(), &st) == 0) {
    // A store that exists but cannot be read is not overwritten: its other values would be lost.
    auto old = ReadWholeFile(path_, kMaxStoreBytes);
    if (!old.ok()) return old.error();
    values =
        ParseStoreText(std::string_view(reinterpret_cast<const char*>(old->data()), old->size()));
  }
  StoredValue value{std::string(name), type, std::vector<uint8_t>(bytes.begin(), bytes.end())};
  // Every entry of this name is overwritten, hence the copy rather than a move inside the loop.
  // Replaced values keep their place and a new name goes to the end.
  bool replaced = false;
  for (StoredValue& v : values) {
    if (v.name == name) {
      v = value;
      replaced = true;
    }
  }
  if (!replaced) values.push_back(std::move(value));
  // Comes after the checks and the reading, so a refused value creates no folders.
  if (Status s = MakeFolders(std::string(FolderPart(path_))); !s.ok()) return s;
  return WriteFileAtomic(path_, FormatStoreText(values), 0600);
}

Result<std::vector<uint8_t>> PreferencesStore::ReadValue(std::string_view name, StoreValueType type,
                                                         size_t buffer_size) const {
  auto file = ReadWholeFile(path_, kMaxStoreBytes);
  if (!file.ok()) return file.error();
  for (StoredValue& v : ParseStoreText(
           std::string_view(reinterpret_cast<const char*>(file->data()), file->size()))) {
    if (v.name != name) continue;
    if (v.type != type) return Error{"value " + v.name + " has another type"};
    // A text of 259 bytes needs 260 here, whereas a binary record of 24 bytes needs exactly 24.
    size_t needed = v.bytes.size() + (type == StoreValueType::kText ? 1 : 0);
    if (needed > buffer_size) return Error{"value " + v.name + " too large"};
    return std::move(v.bytes);
  }
  return Error{"no value " + std::string(name)};
}

Result<Preferences> PreferencesStore::ReadPreferences() const {
  // The buffer size refuses a longer record and PreferencesFromBytes a shorter one.
  auto bytes = ReadValue(kPreferencesName, StoreValueType::kBinary, kPreferencesSize);
  if (!bytes.ok()) return bytes.error();
  return PreferencesFromBytes(*bytes);
}

Status PreferencesStore::WritePreferences(const Preferences& preferences) {
  auto bytes = RecordBytes(preferences);
  return WriteValue(kPreferencesName, bytes, StoreValueType::kBinary);
}

Result<std::string> PreferencesStore::ReadLastWorkspace() const {
  return ReadText(*this, kLastWorkspaceName);
}

Status PreferencesStore::WriteLastWorkspace(std::string_view path) {
  if (path.size() >= kMaxTextPath) return Error{"workspace path too long"};
  return WriteValue(kLastWorkspaceName, TextBytes(path), StoreValueType::kText);
}

RecentWorkspaces PreferencesStore::ReadRecentWorkspaces() const {
  RecentWorkspaces recent;
  for (int i = 0; i < kRecentWorkspaceCount; ++i) {
    // A failed slot stays empty and later ones do not move up, so the result can have gaps.
    if (auto text = ReadText(*this, kRecentNames[i]); text.ok()) recent[i] = std::move(*text);
  }
  return recent;
}

Status PreferencesStore::WriteRecentWorkspaces(const RecentWorkspaces& recent) {
  Status first_failure;
  // Goes on after a failure so that one overlong path does not keep the other slots from being
  // stored; the first error is the one returned. Empty slots are written too, which replaces an
  // older path in the store.
  for (int i = 0; i < kRecentWorkspaceCount; ++i) {
    Status s = recent[i].size() >= kMaxTextPath
                   ? Status(Error{"workspace path too long"})
                   : WriteValue(kRecentNames[i], TextBytes(recent[i]), StoreValueType::kText);
    if (!s.ok() && first_failure.ok()) first_failure = s;
  }
  return first_failure;
}

int32_t PreferencesStore::ReadTipState() const {
  auto bytes = ReadValue(kTipName, StoreValueType::kNumber, 4);
  // ReadValue has already refused more than 4 bytes, so the size test guards the memcpy against
  // fewer.
  if (!bytes.ok() || bytes->size() != 4) return kTipAddPictures;
  int32_t v;
  std::memcpy(&v, bytes->data(), 4);
  return v;
}

Status PreferencesStore::WriteTipState(int32_t tip_state) {
  uint8_t bytes[4];
  std::memcpy(bytes, &tip_state, 4);
  return WriteValue(kTipName, bytes, StoreValueType::kNumber);
}

Result<std::vector<uint8_t>> PreferencesStore::ReadFtpData() const {
  auto bytes = ReadValue(kFtpName, StoreValueType::kBinary, kFtpDataSize);
  if (!bytes.ok()) return bytes.error();
  // Must precede the memset, which writes bytes 128 to 639 and needs the full record.
  if (bytes->size() != kFtpDataSize) return Error{"value FTPData of the wrong size"};
  std::memset(bytes->data() + kFtpRemoteDirectoryOffset, 0, kFtpRemoteDirectorySize);
  return bytes;
}

Status PreferencesStore::WriteFtpData(std::span<const uint8_t> record) {
  if (record.size() != kFtpDataSize) return Error{"FTP settings record of the wrong size"};
  // The password, bytes 768 to 895, is zeroed in a copy, so the caller's record keeps it for
  // further use.
  std::vector<uint8_t> copy(record.begin(), record.end());
  std::memset(copy.data() + kFtpPasswordOffset, 0, kFtpPasswordSize);
  return WriteValue(kFtpName, copy, StoreValueType::kBinary);
}

}  // namespace tamo
