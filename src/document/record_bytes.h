// Raw byte images of the stored records. The records are plain structs laid out exactly as the
// files hold them (little-endian hosts only, checked by the build), so a record is read and
// written as its bytes. Pure functions; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

namespace tamo {

template <typename T>
concept StoredRecord = std::is_trivially_copyable_v<T> && std::is_standard_layout_v<T>;

// The record's bytes as stored in files.
template <StoredRecord T>
std::array<uint8_t, sizeof(T)> RecordBytes(const T& record) {
  std::array<uint8_t, sizeof(T)> out;
  std::memcpy(out.data(), &record, sizeof(T));
  return out;
}

// A record from up to sizeof(T) bytes; a shorter input leaves the tail zero.
// Requires: bytes.size() <= sizeof(T).
template <StoredRecord T>
T RecordFromBytes(std::span<const uint8_t> bytes) {
  T record;
  std::memset(&record, 0, sizeof(T));
  size_t n = bytes.size() < sizeof(T) ? bytes.size() : sizeof(T);
  if (n) std::memcpy(&record, bytes.data(), n);
  return record;
}

// Byte-for-byte equality, as the change checks compare records.
template <StoredRecord T>
bool SameRecordBytes(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace tamo
