/*
 * Recolours a GIF by passing each entry of its global colour table through CorrectColor, either in
 * a memory buffer or directly in a file. Both routes check the signature, take the table size from
 * the packed byte and share RecolorTable. The file route reads the fixed 13-byte start first, then
 * just the table, and writes it back at the same offset, so the file's length stays the same.
 */
#include "imaging/buttons/gif_recolor.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace tamo {

namespace {

// "GIF87a" or "GIF89a", then the 7-byte logical screen descriptor; the table follows.
constexpr size_t kHeaderBytes = 6;
constexpr size_t kTableOffset = kHeaderBytes + 7;
constexpr size_t kPackedOffset = kHeaderBytes + 4;
constexpr size_t kMaxTableBytes = 256 * 3;

// Bytes of the global colour table announced by the screen descriptor, 0 when there is none.
size_t GlobalTableBytes(uint8_t packed) {
  if ((packed & 0x80) == 0) return 0;
  // The low three bits n mean 2^(n+1) entries of three bytes: 0 gives 6 bytes, 7 gives 768.
  return (size_t{1} << ((packed & 7) + 1)) * 3;
}

void RecolorTable(std::span<uint8_t> table, const ColorCorrection& c) {
  for (size_t i = 0; i + 2 < table.size(); i += 3)
    CorrectColor(table[i], table[i + 1], table[i + 2], c);
}

// Owns the descriptor; copying is disabled because two owners would close it twice.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes now so that a failing close (a full disk on some file systems) is seen.
  bool Close() {
    int fd = fd_;
    // Cleared before closing, so the destructor doesn't close the number again, even after a
    // failure.
    fd_ = -1;
    return close(fd) == 0;
  }

 private:
  int fd_;
};

// pread may return less than asked, so it loops; end of file before n bytes is a failure.
bool ReadAt(int fd, uint8_t* out, size_t n, off_t at) {
  while (n > 0) {
    ssize_t got = pread(fd, out, n, at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    out += got;
    n -= static_cast<size_t>(got);
    at += got;
  }
  return true;
}

// On failure, earlier parts may already be in the file.
bool WriteAt(int fd, const uint8_t* in, size_t n, off_t at) {
  while (n > 0) {
    ssize_t put = pwrite(fd, in, n, at);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    in += put;
    n -= static_cast<size_t>(put);
    at += put;
  }
  return true;
}

}  // namespace

bool RecolorGifPalette(std::span<uint8_t> gif, const ColorCorrection& c) {
  if (gif.size() < kTableOffset || std::memcmp(gif.data(), "GIF", 3) != 0) return false;
  size_t table = GlobalTableBytes(gif[kPackedOffset]);
  // The size check above keeps this subtraction from wrapping.
  if (gif.size() - kTableOffset < table) return false;
  RecolorTable(gif.subspan(kTableOffset, table), c);
  return true;
}

bool RecolorGifFile(const std::string& path, int hue, float lightness, int saturation_delta) {
  // The parameters put lightness before the saturation delta; the struct has them the other way
  // round.
  ColorCorrection c{hue, saturation_delta, lightness};
  // Returns before opening, so even a missing file gives true here.
  if (c.IsNeutral()) return true;
  Fd fd(open(path.c_str(), O_RDWR | O_CLOEXEC));
  if (fd.get() < 0) return false;
  std::array<uint8_t, kTableOffset + kMaxTableBytes> head{};
  if (!ReadAt(fd.get(), head.data(), kTableOffset, 0)) return false;
  if (std::memcmp(head.data(), "GIF", 3) != 0) return false;
  size_t table = GlobalTableBytes(head[kPackedOffset]);
  if (table == 0) return true;
  if (!ReadAt(fd.get(), head.data() + kTableOffset, table, kTableOffset)) return false;
  RecolorTable(std::span<uint8_t>(head.data() + kTableOffset, table), c);
  if (!WriteAt(fd.get(), head.data() + kTableOffset, table, kTableOffset)) return false;
  // Reports a write error that only shows up at close.
  return fd.Close();
}

}  // namespace tamo
