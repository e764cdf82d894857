#include "document/preferences_store.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "document/record_bytes.h"
#include "platform/file_io.h"
#include "platform/folders.h"
#include "platform/paths.h"

namespace tamo {

namespace {

// The store holds a handful of small values; anything much larger is not ours.
constexpr uint64_t kMaxStoreBytes = 1 << 20;
constexpr size_t kMaxTextPath = 260;

constexpr std::string_view kPreferencesName = "Preferences";
constexpr std::string_view kLastWorkspaceName = "LastWorkspace";
constexpr std::string_view kTipName = "TipVal";
constexpr std::string_view kFtpName = "FTPData";
constexpr std::string_view kRecentNames[kRecentWorkspaceCount] = {
    "RecentWorkspace1", "RecentWorkspace2", "RecentWorkspace3", "RecentWorkspace4"};

struct StoredValue {
  std::string name;
  StoreValueType type;
  std::vector<uint8_t> bytes;  // texts without their NUL; numbers as 4 bytes
};

std::string_view TypeName(StoreValueType type) {
  switch (type) {
    case StoreValueType::kBinary:
      return "binary";
    case StoreValueType::kText:
      return "text";
    case StoreValueType::kNumber:
      return "number";
  }
  return "binary";
}

std::optional<StoreValueType> TypeFromName(std::string_view name) {
  for (StoreValueType t :
       {StoreValueType::kBinary, StoreValueType::kText, StoreValueType::kNumber}) {
    if (name == TypeName(t)) return t;
  }
  return std::nullopt;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr char kHex[] = "0123456789abcdef";

bool ValidName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    if (c <= ' ' || c == 0x7F) return false;
  }
  return true;
}

std::string EncodeValue(const StoredValue& v) {
  std::string out;
  switch (v.type) {
    case StoreValueType::kBinary:
      for (uint8_t b : v.bytes) {
        out.push_back(kHex[b >> 4]);
        out.push_back(kHex[b & 15]);
      }
      break;
    case StoreValueType::kText:
      // Control bytes and '%' are escaped so that every value stays on its line.
      for (uint8_t b : v.bytes) {
        if (b < 0x20 || b == '%' || b == 0x7F) {
          out.push_back('%');
          out.push_back(kHex[b >> 4]);
          out.push_back(kHex[b & 15]);
        } else {
          out.push_back(static_cast<char>(b));
        }
      }
      break;
    case StoreValueType::kNumber: {
      int32_t n;
      std::memcpy(&n, v.bytes.data(), 4);
      out = std::to_string(n);
      break;
    }
  }
  return out;
}

std::optional<std::vector<uint8_t>> DecodeValue(StoreValueType type, std::string_view text) {
  std::vector<uint8_t> out;
  switch (type) {
    case StoreValueType::kBinary:
      if (text.size() % 2) return std::nullopt;
      for (size_t i = 0; i < text.size(); i += 2) {
        int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(static_cast<uint8_t>(hi * 16 + lo));
      }
      return out;
    case StoreValueType::kText:
      for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
          out.push_back(static_cast<uint8_t>(text[i]));
          continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
        if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) return std::nullopt;
        out.push_back(static_cast<uint8_t>(hi * 16 + lo));
        i += 2;
      }
      return out;
    case StoreValueType::kNumber: {
      if (text.empty() || text.size() > 11) return std::nullopt;
      int64_t n = 0;
      size_t i = text[0] == '-' ? 1 : 0;
      if (i == text.size()) return std::nullopt;
      for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        n = n * 10 + (text[i] - '0');
      }
      if (text[0] == '-') n = -n;
      if (n < INT32_MIN || n > INT32_MAX) return std::nullopt;
      int32_t v = static_cast<int32_t>(n);
      out.resize(4);
      std::memcpy(out.data(), &v, 4);
      return out;
    }
  }
  return std::nullopt;
}

// The values of the store in file order. Lines that do not parse are skipped, so one damaged
// value does not cost the others.
std::vector<StoredValue> ParseStore(std::string_view text) {
  std::vector<StoredValue> values;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.empty() || line.front() == '#') continue;
    size_t sp1 = line.find(' ');
    if (sp1 == std::string_view::npos) continue;
    size_t sp2 = line.find(' ', sp1 + 1);
    if (sp2 == std::string_view::npos) continue;
    std::string_view name = line.substr(0, sp1);
    auto type = TypeFromName(line.substr(sp1 + 1, sp2 - sp1 - 1));
    if (!ValidName(name) || !type) continue;
    auto bytes = DecodeValue(*type, line.substr(sp2 + 1));
    if (!bytes) continue;
    std::erase_if(values, [&](const StoredValue& v) { return v.name == name; });
    values.push_back(StoredValue{std::string(name), *type, std::move(*bytes)});
  }
  return values;
}

std::string FormatStore(const std::vector<StoredValue>& values) {
  std::string out = "# Tamo preferences: name type value\n";
  for (const StoredValue& v : values) {
    out += v.name;
    out += ' ';
    out += TypeName(v.type);
    out += ' ';
    out += EncodeValue(v);
    out += '\n';
  }
  return out;
}

// Creates the folder and its missing parents, private to the user.
Status MakeFolders(const std::string& folder) {
  if (folder.empty()) return Status::Ok();
  struct stat st {};
  if (stat(folder.c_str(), &st) == 0) {
    return S_ISDIR(st.st_mode) ? Status::Ok() : Status(Error{"not a folder: " + folder});
  }
  std::string parent(FolderPart(folder));
  if (!parent.empty() && parent != folder) {
    if (Status s = MakeFolders(parent); !s.ok()) return s;
  }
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
  if (!ValidName(name)) return Error{"bad value name"};
  if (type == StoreValueType::kNumber && bytes.size() != 4) return Error{"a number is 4 bytes"};
  if (type == StoreValueType::kText &&
      std::find(bytes.begin(), bytes.end(), uint8_t{0}) != bytes.end()) {
    return Error{"a text value holds no NUL"};
  }
  std::vector<StoredValue> values;
  struct stat st {};
  if (stat(path_.c_str(), &st) == 0) {
    // A store that exists but cannot be read is not overwritten: its other values would be lost.
    auto old = ReadWholeFile(path_, kMaxStoreBytes);
    if (!old.ok()) return old.error();
    values = ParseStore(std::string_view(reinterpret_cast<const char*>(old->data()), old->size()));
  }
  StoredValue value{std::string(name), type, std::vector<uint8_t>(bytes.begin(), bytes.end())};
  bool replaced = false;
  for (StoredValue& v : values) {
    if (v.name == name) {
      v = value;
      replaced = true;
    }
  }
  if (!replaced) values.push_back(std::move(value));
  if (Status s = MakeFolders(std::string(FolderPart(path_))); !s.ok()) return s;
  return WriteFileAtomic(path_, FormatStore(values), 0600);
}

Result<std::vector<uint8_t>> PreferencesStore::ReadValue(std::string_view name, StoreValueType type,
                                                         size_t buffer_size) const {
  auto file = ReadWholeFile(path_, kMaxStoreBytes);
  if (!file.ok()) return file.error();
  for (StoredValue& v :
       ParseStore(std::string_view(reinterpret_cast<const char*>(file->data()), file->size()))) {
    if (v.name != name) continue;
    if (v.type != type) return Error{"value " + v.name + " has another type"};
    size_t needed = v.bytes.size() + (type == StoreValueType::kText ? 1 : 0);
    if (needed > buffer_size) return Error{"value " + v.name + " too large"};
    return std::move(v.bytes);
  }
  return Error{"no value " + std::string(name)};
}

Result<Preferences> PreferencesStore::ReadPreferences() const {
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
    if (auto text = ReadText(*this, kRecentNames[i]); text.ok()) recent[i] = std::move(*text);
  }
  return recent;
}

Status PreferencesStore::WriteRecentWorkspaces(const RecentWorkspaces& recent) {
  Status first_failure;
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
  if (bytes->size() != kFtpDataSize) return Error{"value FTPData of the wrong size"};
  std::memset(bytes->data() + kFtpRemoteDirectoryOffset, 0, kFtpRemoteDirectorySize);
  return bytes;
}

Status PreferencesStore::WriteFtpData(std::span<const uint8_t> record) {
  if (record.size() != kFtpDataSize) return Error{"FTP settings record of the wrong size"};
  std::vector<uint8_t> copy(record.begin(), record.end());
  std::memset(copy.data() + kFtpPasswordOffset, 0, kFtpPasswordSize);
  return WriteValue(kFtpName, copy, StoreValueType::kBinary);
}

}  // namespace tamo
