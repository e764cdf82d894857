#include "metadata/metadata_reader.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include "metadata/container_exif.h"
#include "metadata/exif_reader.h"
#include "metadata/iptc_reader.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/regular_file.h"

namespace tamo {
namespace {

constexpr int kMaxRetainedSegments = 20;
constexpr int kMaxPaddingBytes = 6;
constexpr int kEndOfInput = -1;

// Where the segment scan takes its bytes from.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // The next byte, or kEndOfInput.
  virtual int Get() = 0;
  // Reads up to `n` bytes into `out`; returns how many were read.
  virtual size_t Read(uint8_t* out, size_t n) = 0;
};

class FileSource : public ByteSource {
 public:
  explicit FileSource(std::FILE* f) : file_(f) {}
  int Get() override { return std::getc(file_.get()); }
  size_t Read(uint8_t* out, size_t n) override { return std::fread(out, 1, n, file_.get()); }

 private:
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, Closer> file_;
};

class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  int Get() override { return pos_ < bytes_.size() ? bytes_[pos_++] : kEndOfInput; }
  size_t Read(uint8_t* out, size_t n) override {
    size_t k = std::min(n, bytes_.size() - pos_);
    std::memcpy(out, bytes_.data() + pos_, k);
    pos_ += k;
    return k;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

// 0xC0-0xCF without the Huffman (C4), arithmetic-coding (CC) and reserved (C8) codes.
bool IsFrameHeader(int marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// The working state of one read. Retained segments are only counted: nothing reads their
// bytes once their handler has run.
class MetadataReader {
 public:
  // Scans the segments; true when the scan reached the start of scan data.
  bool Scan(ByteSource& in) {
    if (in.Get() != 0xFF || in.Get() != 0xD8) return false;  // not a JPEG
    for (;;) {
      if (retained_ >= kMaxRetainedSegments) return false;  // too many sections
      int marker = kEndOfInput;
      for (int padding = 0;; ++padding) {
        marker = in.Get();
        if (marker == kEndOfInput) return false;
        if (marker != 0xFF) break;
        if (padding == kMaxPaddingBytes) return false;  // a seventh 0xFF
      }
      const int hi = in.Get();
      const int lo = in.Get();
      if (hi == kEndOfInput || lo == kEndOfInput) return false;  // premature end of file
      const size_t length = static_cast<size_t>(hi << 8 | lo);
      if (length < 2) return false;  // invalid marker
      segment_[0] = static_cast<uint8_t>(hi);
      segment_[1] = static_cast<uint8_t>(lo);
      if (in.Read(segment_.data() + 2, length - 2) != length - 2) return false;
      const std::span<const uint8_t> segment(segment_.data(), length);
      if (marker == 0xD9) return false;  // end of image before any scan: no image
      if (marker == 0xDA) return true;
      Dispatch(marker, segment);
    }
  }

  bool found() const { return exif_found_ || iptc_found_; }
  const ExifInfo& exif() const { return exif_; }
  const IptcInfo& iptc() const { return iptc_; }

 private:
  void Dispatch(int marker, std::span<const uint8_t> segment) {
    const std::span<const uint8_t> data = segment.subspan(2);
    if (IsFrameHeader(marker)) {
      if (data.size() >= 3) exif_.height = data[1] << 8 | data[2];
      if (data.size() >= 5) exif_.width = data[3] << 8 | data[4];
      ++retained_;
      return;
    }
    switch (marker) {
      case 0xE0:
        return;
      case 0xE1:
        if (data.size() >= 4 && std::memcmp(data.data(), "Exif", 4) == 0) {
          exif_found_ = true;
          ParseExifSegment(data, exif_);
          ++retained_;
        }
        return;
      case 0xED:
        if (ReadIptcSegment(segment, iptc_) == 0) iptc_found_ = true;
        ++retained_;
        return;
      case 0xFE:
        if (!comment_seen_) ++retained_;
        comment_seen_ = true;
        return;
      default:
        ++retained_;
        return;
    }
  }

  std::array<uint8_t, 0xFFFF> segment_;
  int retained_ = 0;
  bool exif_found_ = false;
  bool iptc_found_ = false;
  bool comment_seen_ = false;
  ExifInfo exif_;
  IptcInfo iptc_;
};

MetadataScanOutcome ScanSource(ByteSource& in, ExifInfo* exif, IptcInfo* iptc) {
  // The context holds 4 KB of IPTC text and a 64 KB segment buffer: keep it off the stack.
  std::unique_ptr<MetadataReader> reader;
  try {
    reader = std::make_unique<MetadataReader>();
  } catch (const std::bad_alloc&) {
    return MetadataScanOutcome::NothingFound;
  }
  if (!reader->Scan(in) || !reader->found()) return MetadataScanOutcome::NothingFound;
  if (exif != nullptr) *exif = reader->exif();
  if (iptc != nullptr) *iptc = reader->iptc();
  return MetadataScanOutcome::Found;
}

// HEIF, AVIF and WebP pictures hold their EXIF in their own containers; everything else is
// read as a JPEG. As for decoding, the extension decides.
std::optional<PictureContainer> ContainerOf(std::string_view path) {
  std::string_view ext = ExtensionOf(path);
  if (EqualsIgnoreCase(ext, ".heic") || EqualsIgnoreCase(ext, ".heif") ||
      EqualsIgnoreCase(ext, ".avif")) {
    return PictureContainer::kHeif;
  }
  if (EqualsIgnoreCase(ext, ".webp")) return PictureContainer::kWebp;
  return std::nullopt;
}

// The message is "PATH: REASON"; the front ends name the path themselves.
std::string WithoutPath(const std::string& message, const std::string& path) {
  return message.substr(std::min(message.size(), path.size() + 2));
}

// Containers keep no IPTC block; the IPTC record stays empty.
MetadataScanOutcome ScanContainer(PictureContainer container, std::span<const uint8_t> file,
                                  ExifInfo* exif, IptcInfo* iptc) {
  ExifInfo found;
  if (!ReadContainerExif(container, file, found)) return MetadataScanOutcome::NothingFound;
  if (exif != nullptr) *exif = found;
  if (iptc != nullptr) *iptc = IptcInfo{};
  return MetadataScanOutcome::Found;
}

}  // namespace

MetadataScanResult ScanPictureMetadata(const std::string& path, ExifInfo* exif, IptcInfo* iptc) {
  if (std::optional<PictureContainer> container = ContainerOf(path)) {
    // The EXIF item of a HEIF file may lie anywhere in it: the whole file is read.
    Result<std::vector<uint8_t>> data = ReadWholeFile(path, uint64_t{1} << 30);
    if (!data) return {MetadataScanOutcome::CannotOpen, WithoutPath(data.error().message, path)};
    return {ScanContainer(*container, *data, exif, iptc), {}};
  }
  Result<UniqueFile> file = OpenRegularFileStream(path);
  if (!file) return {MetadataScanOutcome::CannotOpen, WithoutPath(file.error().message, path)};
  FileSource in(file->release());
  return {ScanSource(in, exif, iptc), {}};
}

int ReadContainerMetadataFromBytes(PictureContainer container, std::span<const uint8_t> file,
                                   ExifInfo* exif, IptcInfo* iptc) {
  return ScanContainer(container, file, exif, iptc) == MetadataScanOutcome::Found
             ? kMetadataFound
             : kMetadataNothingFound;
}

int ReadPictureMetadata(const std::string& path, ExifInfo* exif, IptcInfo* iptc) {
  return ScanPictureMetadata(path, exif, iptc).outcome == MetadataScanOutcome::Found
             ? kMetadataFound
             : kMetadataNothingFound;
}

int ReadPictureMetadataFromBytes(std::span<const uint8_t> file, ExifInfo* exif, IptcInfo* iptc) {
  MemorySource in(file);
  return ScanSource(in, exif, iptc) == MetadataScanOutcome::Found ? kMetadataFound
                                                                  : kMetadataNothingFound;
}

}  // namespace tamo
