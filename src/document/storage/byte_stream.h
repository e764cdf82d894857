// Little-endian byte streams for the document files: a growing writer and a bounded reader
// that never reads past its end (every read says whether the bytes were there) and never
// allocates more than the bytes left. Plain objects; one thread at a time.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tamo {

class ByteWriter {
 public:
  void U8(uint8_t v) { bytes_.push_back(v); }
  void U32(uint32_t v) { Raw(&v, 4); }
  void I32(int32_t v) { Raw(&v, 4); }
  void Raw(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + size);
  }
  void Raw(std::span<const uint8_t> data) { Raw(data.data(), data.size()); }
  // A uint32 length counting the NUL, the text and the NUL.
  // Requires: text holds no NUL and is shorter than 4 GiB.
  void String(std::string_view text) {
    U32(static_cast<uint32_t>(text.size() + 1));
    Raw(text.data(), text.size());
    U8(0);
  }
  // `text` in a zero-filled field of `size` bytes. Requires: text.size() < size.
  void Field(std::string_view text, size_t size) {
    Raw(text.data(), text.size());
    bytes_.insert(bytes_.end(), size - text.size(), 0);
  }
  std::vector<uint8_t>& bytes() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// Reads either bytes in memory or a file from its current position. A file is read piece by
// piece, each piece only after its size has been checked against the bytes left, so a hostile
// length costs no memory.
class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> data) : data_(data), size_(data.size()) {}
  // `size`: the bytes from the file's position to its end. The file stays the caller's.
  ByteReader(std::FILE* file, uint64_t size) : file_(file), size_(size) {}

  uint64_t left() const { return size_ - at_; }
  uint64_t position() const { return at_; }
  // True when the file could not be read (an I/O error, or a file that shrank meanwhile).
  bool failed() const { return failed_; }

  std::optional<uint8_t> U8() {
    auto b = Bytes(1);
    if (!b) return std::nullopt;
    return (*b)[0];
  }
  std::optional<uint32_t> U32() {
    uint32_t v;
    if (!Copy(&v, 4)) return std::nullopt;
    return v;
  }
  std::optional<int32_t> I32() {
    int32_t v;
    if (!Copy(&v, 4)) return std::nullopt;
    return v;
  }
  // The next `size` bytes, or nothing when fewer are left. The bytes of a file stay valid
  // until the next read.
  std::optional<std::span<const uint8_t>> Bytes(uint64_t size) {
    if (left() < size) return std::nullopt;
    const size_t n = static_cast<size_t>(size);
    if (!file_) {
      auto out = data_.subspan(static_cast<size_t>(at_), n);
      at_ += n;
      return out;
    }
    buffer_.resize(n);
    if (n != 0 && std::fread(buffer_.data(), 1, n, file_) != n) {
      failed_ = true;
      size_ = at_;  // nothing more can be read
      return std::nullopt;
    }
    at_ += n;
    return std::span<const uint8_t>(buffer_);
  }
  // A length-prefixed string: the text up to its first NUL (the length counts the NUL).
  // Nothing when the file ends first or the length exceeds `max_length`.
  std::optional<std::string> String(uint64_t max_length = UINT32_MAX) {
    std::optional<uint32_t> length = U32();
    if (!length || *length > max_length) return std::nullopt;
    auto bytes = Bytes(*length);
    if (!bytes) return std::nullopt;
    return TextOf(*bytes);
  }
  // A fixed-size text field.
  std::optional<std::string> Field(size_t size) {
    auto bytes = Bytes(size);
    if (!bytes) return std::nullopt;
    return TextOf(*bytes);
  }

 private:
  static std::string TextOf(std::span<const uint8_t> bytes) {
    const void* nul = std::memchr(bytes.data(), 0, bytes.size());
    size_t n =
        nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - bytes.data()) : bytes.size();
    return std::string(reinterpret_cast<const char*>(bytes.data()), n);
  }
  bool Copy(void* out, size_t size) {
    auto bytes = Bytes(size);
    if (!bytes) return false;
    std::memcpy(out, bytes->data(), size);
    return true;
  }

  std::span<const uint8_t> data_;
  std::FILE* file_ = nullptr;
  std::vector<uint8_t> buffer_;
  uint64_t size_ = 0;
  uint64_t at_ = 0;
  bool failed_ = false;
};

}  // namespace tamo
