// The text form of the preferences store file: one value per line, "name type value", where
// the type is binary (hexadecimal bytes), text (bytes, with control bytes and '%' written as
// %XX) or number (a decimal int32); lines starting with '#' are comments. Reading skips lines
// that do not parse, so one damaged value does not cost the others. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tamo {

enum class StoreValueType { kBinary, kText, kNumber };

struct StoredValue {
  std::string name;
  StoreValueType type;
  std::vector<uint8_t> bytes;  // texts without their NUL; numbers as 4 little-endian bytes
};

// A name is a non-empty run of printable bytes without spaces.
bool IsValidValueName(std::string_view name);

// The values in file order; a name given twice keeps its last value.
std::vector<StoredValue> ParseStoreText(std::string_view text);

// The file text of `values`. Requires: valid names, numbers of 4 bytes, texts without NUL.
std::string FormatStoreText(const std::vector<StoredValue>& values);

}  // namespace tamo
