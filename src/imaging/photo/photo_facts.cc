/*
 * Walks the container structure of a picture file to find its orientation and colour description
 * without decoding pixels. The entry points pick a walker by extension. The JPEG, PNG, TIFF and
 * WebP walkers pull bytes through a common bounds-checked reader, over memory or an open file,
 * while HEIF goes through libheif on the whole file in memory. EXIF blocks from JPEG, PNG and WebP
 * meet in one parser, which fills a scratch result from which the walker copies what was asked
 * for. Damage makes a walker stop or skip; facts it did not find keep their defaults.
 */
#include "imaging/photo/photo_facts.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>

#include "imaging/decode/tiff_decoder.h"
#include "imaging/photo/exif_tree.h"
#include "metadata/heif_library.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/regular_file.h"

namespace tamo {
namespace {

// Larger profiles exist only in print workflows, never in photographs for a gallery.
constexpr size_t kMaxProfileBytes = size_t{16} << 20;
// A longer chunk ends the PNG walk altogether, even one of a type nobody wants.
constexpr size_t kMaxPngChunk = size_t{16} << 20;
// The explicit length keeps the NUL: 11 letters and the NUL make 12, so the sequence number and
// the count follow at bytes 12 and 13.
constexpr std::string_view kIccSignature{"ICC_PROFILE\0", 12};

// Reads a file's parts at their offsets, refusing anything past its end.
class Source {
 public:
  virtual ~Source() = default;
  // On success `out` holds exactly `size` bytes and its former contents are gone, so pointers into
  // it do not survive the next read. After a failure its contents mean nothing.
  virtual bool Read(uint64_t at, size_t size, std::vector<uint8_t>& out) = 0;
};

// Borrows the bytes, which must outlive it.
class MemorySource : public Source {
 public:
  explicit MemorySource(std::span<const uint8_t> b) : b_(b) {}
  bool Read(uint64_t at, size_t size, std::vector<uint8_t>& out) override {
    // Subtracting after the first test cannot wrap, where at + size could. With 10 bytes, at 8 and
    // size 4, 10 - 8 = 2 is less than 4 and the read is refused.
    if (at > b_.size() || b_.size() - at < size) return false;
    out.assign(b_.begin() + static_cast<ptrdiff_t>(at),
               b_.begin() + static_cast<ptrdiff_t>(at + size));
    return true;
  }

 private:
  std::span<const uint8_t> b_;
};

// Does not own the stream; the caller keeps it open. The size is measured once, and if that fails
// it stays 0, so reads of one byte or more are refused.
class FileSource : public Source {
 public:
  explicit FileSource(std::FILE* f) : f_(f) {
    if (std::fseek(f_, 0, SEEK_END) == 0) {
      long end = std::ftell(f_);
      size_ = end > 0 ? static_cast<uint64_t>(end) : 0;
    }
  }
  bool Read(uint64_t at, size_t size, std::vector<uint8_t>& out) override {
    if (at > size_ || size_ - at < size) return false;
    // The cast loses nothing: `at` is at most size_, which itself came from a long.
    if (std::fseek(f_, static_cast<long>(at), SEEK_SET) != 0) return false;
    out.resize(size);
    return size == 0 || std::fread(out.data(), 1, size, f_) == size;
  }

 private:
  std::FILE* f_;
  uint64_t size_ = 0;
};

uint32_t Be32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// The markers up to the first scan: the first EXIF APP1 and the ICC profile's APP2 chunks.
PhotoFacts JpegFacts(Source& in, PhotoFactsWanted wanted) {
  PhotoFacts facts;
  std::vector<uint8_t> b;
  if (!in.Read(0, 2, b) || b[0] != 0xFF || b[1] != 0xD8) return facts;
  uint64_t at = 2;
  bool exif_seen = false;
  int chunk_count = 0;
  std::map<int, std::vector<uint8_t>> chunks;
  size_t profile_bytes = 0;
  bool profile_broken = false;
  for (;;) {
    if (!in.Read(at, 2, b) || b[0] != 0xFF) break;
    const int marker = b[1];
    // Moving one byte, not two, makes the second 0xFF the prefix of the next try: FF FF E1 is read
    // again as FF E1.
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    // These markers stand alone with no length field, so reading one would take the following
    // marker for a length.
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) break;  // the scan: no more metadata
    if (!in.Read(at + 2, 2, b)) break;
    // The length counts its own two bytes: 16 means 14 bytes of data. Below 2 the subtraction
    // further down would wrap.
    const size_t length = size_t{b[0]} << 8 | b[1];
    if (length < 2) break;
    const uint64_t data_at = at + 4;
    const size_t data_size = length - 2;
    // Advanced before the filters, so that each `continue` below lands on the next marker.
    at = data_at + data_size;
    const bool exif = marker == 0xE1 && (wanted.orientation || wanted.color) && !exif_seen;
    const bool icc = marker == 0xE2 && wanted.color && !profile_broken;
    if (!exif && !icc) continue;
    if (!in.Read(data_at, data_size, b)) break;
    if (exif && b.size() >= exif::kApp1Signature.size() &&
        std::memcmp(b.data(), exif::kApp1Signature.data(), exif::kApp1Signature.size()) == 0) {
      // Set once the signature matches, so an XMP packet in an earlier APP1 does not use up the
      // one EXIF block.
      exif_seen = true;
      PhotoFacts from_exif;
      ExifPhotoFacts(std::span(b).subspan(exif::kApp1Signature.size()), from_exif);
      if (wanted.orientation) facts.orientation = from_exif.orientation;
      if (wanted.color) facts.adobe_rgb = from_exif.adobe_rgb;
    }
    if (icc && b.size() > kIccSignature.size() + 2 &&
        std::memcmp(b.data(), kIccSignature.data(), kIccSignature.size()) == 0) {
      const int seq = b[12], count = b[13];
      // Chunks number from 1 and agree on their count; anything else is no usable profile.
      if (seq < 1 || seq > count || (chunk_count != 0 && count != chunk_count) ||
          chunks.count(seq) || profile_bytes + b.size() > kMaxProfileBytes) {
        // Stays set: later APP2 markers are no longer read and the chunks gathered so far are not
        // used. The walk goes on, as EXIF may still follow.
        profile_broken = true;
        continue;
      }
      chunk_count = count;
      profile_bytes += b.size() - 14;
      // The map sorts by sequence number, so chunks stored as 2, 1 are still joined as 1, 2.
      chunks.emplace(seq, std::vector<uint8_t>(b.begin() + 14, b.end()));
    }
  }
  // Numbers are unique and lie between 1 and the count, so equal totals mean none is missing.
  // Chunks 1 and 3 of 3 give 2, and no profile is reported.
  if (!profile_broken && chunk_count > 0 && static_cast<int>(chunks.size()) == chunk_count) {
    for (auto& [seq, part] : chunks) facts.icc.insert(facts.icc.end(), part.begin(), part.end());
  }
  if (!facts.icc.empty()) facts.adobe_rgb = false;  // the profile says more than the mark
  return facts;
}

// A zlib stream inflated to at most `max` bytes; nothing when it is broken or larger.
std::optional<std::vector<uint8_t>> Inflate(std::span<const uint8_t> in, size_t max) {
  // Zeroed, because zlib reads the allocator fields; null there selects its own allocator.
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return std::nullopt;
  std::vector<uint8_t> out;
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  int r = Z_OK;
  while (r == Z_OK) {
    // Leaving here keeps r at Z_OK, which the test after the loop turns into no result.
    if (out.size() >= max) break;
    const size_t have = out.size();
    out.resize(std::min(max, have + 65536));
    // Set anew on each turn, since the resize may have moved the buffer.
    z.next_out = out.data() + have;
    z.avail_out = static_cast<uInt>(out.size() - have);
    r = inflate(&z, Z_NO_FLUSH);
    // Cuts the unused tail: if 10000 of 65536 new bytes were written, avail_out is 55536 and the
    // size becomes have + 10000.
    out.resize(out.size() - z.avail_out);
    if (r == Z_BUF_ERROR && z.avail_in == 0) break;
  }
  inflateEnd(&z);
  // A truncated stream never reaches Z_STREAM_END, so partial output is not passed off as a
  // profile.
  if (r != Z_STREAM_END) return std::nullopt;
  return out;
}

// The chunks before the image data: iCCP and eXIf.
PhotoFacts PngFacts(Source& in, PhotoFactsWanted wanted) {
  PhotoFacts facts;
  std::vector<uint8_t> b;
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (!in.Read(0, 8, b) || std::memcmp(b.data(), kSignature, 8) != 0) return facts;
  uint64_t at = 8;
  for (;;) {
    if (!in.Read(at, 8, b)) break;
    const uint32_t length = Be32(b.data());
    // Copied out because reading the chunk's data overwrites `b`.
    const std::string type(reinterpret_cast<const char*>(b.data() + 4), 4);
    if (type == "IDAT" || type == "IEND" || length > kMaxPngChunk) break;
    const uint64_t data_at = at + 8;
    // A 13-byte chunk at 8 has its data at 16 and the next chunk at 33. The sum is 64-bit and
    // cannot wrap, and the CRC is skipped unchecked.
    at = data_at + length + 4;  // data and CRC
    const bool want = (type == "iCCP" && wanted.color) || (type == "eXIf" && wanted.orientation);
    if (!want || !in.Read(data_at, length, b)) continue;
    if (type == "eXIf") {
      PhotoFacts from_exif;
      ExifPhotoFacts(b, from_exif);
      facts.orientation = from_exif.orientation;
      continue;
    }
    // A name of 1-79 bytes, its NUL, compression method 0, then the zlib stream.
    const void* nul = std::memchr(b.data(), 0, std::min<size_t>(b.size(), 80));
    if (!nul) continue;
    const size_t name = static_cast<size_t>(static_cast<const uint8_t*>(nul) - b.data());
    // For the name "icc" the NUL is at 3, the method at 4 and the stream at 5; the size test comes
    // first so that the method byte exists.
    if (name == 0 || name + 2 > b.size() || b[name + 1] != 0) continue;
    if (auto profile = Inflate(std::span(b).subspan(name + 2), kMaxProfileBytes)) {
      facts.icc = std::move(*profile);
    }
  }
  return facts;
}

// The first directory of a TIFF: its ICC profile (tag 34675) and the orientation (tag 274)
// that the decoder leaves to us; the mirroring ones it applies itself.
PhotoFacts TiffFacts(Source& in, PhotoFactsWanted wanted) {
  PhotoFacts facts;
  if (!wanted.color && !wanted.orientation) return facts;
  std::vector<uint8_t> b;
  if (!in.Read(0, 8, b)) return facts;
  const bool be = b[0] == 'M' && b[1] == 'M';
  if (!be && !(b[0] == 'I' && b[1] == 'I')) return facts;
  auto u16 = [be](const uint8_t* p) {
    return be ? static_cast<uint16_t>(p[0] << 8 | p[1]) : static_cast<uint16_t>(p[1] << 8 | p[0]);
  };
  auto u32 = [be](const uint8_t* p) {
    return be ? Be32(p) : uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
  };
  // 42 marks classic TIFF; BigTIFF carries 43 and has another layout, so it yields nothing here.
  if (u16(b.data() + 2) != 42) return facts;
  const uint32_t ifd = u32(b.data() + 4);
  if (!in.Read(ifd, 2, b)) return facts;
  const uint16_t n = u16(b.data());
  // The count is 16-bit, so this reads at most 65535 * 12 = 786420 bytes.
  if (!in.Read(uint64_t{ifd} + 2, size_t{n} * 12, b)) return facts;
  bool orientation_seen = false;  // libtiff, too, takes the first of repeated tags
  for (uint16_t i = 0; i < n; ++i) {
    const uint8_t* e = b.data() + size_t{i} * 12;
    const uint16_t tag = u16(e), type = u16(e + 2);
    const uint32_t count = u32(e + 4);
    if (tag == 274 && !orientation_seen) {
      orientation_seen = true;
      // A SHORT fills the first two bytes of the value field in the file's byte order, so reading
      // it as a LONG would go wrong in big-endian files.
      const uint32_t o = type == 3 ? u16(e + 8) : type == 4 ? u32(e + 8) : 0;
      if (wanted.orientation && count == 1 && o <= 8 &&
          decode::TiffOrientationLeftToCaller(static_cast<int>(o))) {
        facts.orientation = static_cast<int>(o);
      }
      continue;
    }
    // Values of up to four bytes sit in the entry itself, so a count of 4 or less has no offset to
    // follow.
    if (tag != 34675 || !wanted.color || (type != 7 && type != 1) || count <= 4 ||
        count > kMaxProfileBytes || !facts.icc.empty()) {
      continue;
    }
    // A separate buffer, because `e` points into `b` and the remaining entries are still to be
    // read from it.
    std::vector<uint8_t> profile;
    if (in.Read(u32(e + 8), count, profile)) facts.icc = std::move(profile);
  }
  return facts;
}

// The ICCP and EXIF chunks of a WebP file, wherever they lie (encoders put EXIF after the
// image data).
PhotoFacts WebpFacts(Source& in, PhotoFactsWanted wanted) {
  PhotoFacts facts;
  std::vector<uint8_t> b;
  if (!in.Read(0, 12, b) || std::memcmp(b.data(), "RIFF", 4) != 0 ||
      std::memcmp(b.data() + 8, "WEBP", 4) != 0) {
    return facts;
  }
  auto le32 = [](const uint8_t* p) {
    return uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
  };
  uint64_t at = 12;
  // A WebP holds a handful of chunks; a file claiming thousands is not read through.
  for (int chunks = 0; chunks < 64 && in.Read(at, 8, b); ++chunks) {
    const std::string type(reinterpret_cast<const char*>(b.data()), 4);
    const uint32_t size = le32(b.data() + 4);
    const uint64_t data_at = at + 8;
    // Chunks are padded to even length: a size of 5 puts the next header 8 + 5 + 1 = 14 bytes on.
    at = data_at + size + (size & 1);
    const bool icc = type == "ICCP" && wanted.color && size <= kMaxProfileBytes;
    const bool exif = type == "EXIF" && wanted.orientation && size <= (1u << 20);
    if ((!icc && !exif) || !in.Read(data_at, size, b)) continue;
    if (icc) {
      facts.icc = std::move(b);
      continue;
    }
    std::span<const uint8_t> tiff(b);
    // The JPEG-style signature is optional here; the parser wants the TIFF header first, so it is
    // cut off when present.
    if (tiff.size() >= exif::kApp1Signature.size() &&
        std::memcmp(tiff.data(), exif::kApp1Signature.data(), exif::kApp1Signature.size()) == 0) {
      tiff = tiff.subspan(exif::kApp1Signature.size());
    }
    PhotoFacts from_exif;
    ExifPhotoFacts(tiff, from_exif);
    facts.orientation = from_exif.orientation;
  }
  return facts;
}

// The ICC profile of a HEIF or AVIF picture's primary image. libheif turns the pixels upright
// itself, so no orientation is taken from these files.
PhotoFacts HeifFacts(const std::string& path, PhotoFactsWanted wanted) {
  PhotoFacts facts;
  if (!wanted.color) return facts;
  const Result<HeifApi>& loaded = Heif();
  if (!loaded) return facts;
  const HeifApi& h = *loaded;
  Result<std::vector<uint8_t>> file = ReadWholeFile(path);
  if (!file) return facts;
  std::unique_ptr<heif_context, decltype(h.context_free)> ctx(h.context_alloc(), h.context_free);
  if (!ctx) return facts;
  h.set_maximum_image_size_limit(ctx.get(), 1 << 16);
  if (h.read_from_memory(ctx.get(), file->data(), file->size(), nullptr).code != heif_error_Ok) {
    return facts;
  }
  heif_image_handle* raw = nullptr;
  heif_error e = h.get_primary_image_handle(ctx.get(), &raw);
  // Owned before the error is tested, so every return releases it; declared after the context, it
  // is released before it.
  std::unique_ptr<heif_image_handle, decltype(h.handle_release)> handle(raw, h.handle_release);
  if (e.code != heif_error_Ok || !handle) return facts;
  const heif_color_profile_type type = h.color_profile_type(handle.get());
  if (type == heif_color_profile_type_nclx) {
    heif_color_profile_nclx* raw_nclx = nullptr;
    if (h.nclx_profile(handle.get(), &raw_nclx).code != heif_error_Ok || !raw_nclx) return facts;
    std::unique_ptr<heif_color_profile_nclx, decltype(h.nclx_free)> nclx(raw_nclx, h.nclx_free);
    // The codes stand in place of a profile, so `icc` stays empty.
    facts.color_primaries = static_cast<int>(nclx->color_primaries);
    facts.transfer = static_cast<int>(nclx->transfer_characteristics);
    return facts;
  }
  if (type != heif_color_profile_type_prof && type != heif_color_profile_type_rICC) return facts;
  const size_t size = h.raw_color_profile_size(handle.get());
  // The profile lies inside the file, so it is never larger.
  if (size == 0 || size > file->size() || size > kMaxProfileBytes) return facts;
  std::vector<uint8_t> profile(size);
  if (h.raw_color_profile(handle.get(), profile.data()).code == heif_error_Ok) {
    facts.icc = std::move(profile);
  }
  return facts;
}

}  // namespace

// Leaves `facts` untouched when the block does not parse. Otherwise adobe_rgb is overwritten, but
// the orientation only by a value from 1 to 8, so callers pass a fresh object.
void ExifPhotoFacts(std::span<const uint8_t> tiff, PhotoFacts& facts) {
  std::optional<exif::Tree> tree = exif::Parse(tiff);
  if (!tree) return;
  if (auto o = tree->Number(tree->main, exif::kOrientation); o && *o >= 1 && *o <= 8) {
    facts.orientation = static_cast<int>(*o);
  }
  // DCF's mark of Adobe RGB: colour space "uncalibrated" with the interoperability index R03.
  std::optional<uint32_t> space;
  if (tree->exif) space = tree->Number(*tree->exif, exif::kColorSpace);
  const exif::Entry* index = tree->interop ? tree->interop->Find(exif::kInteropIndex) : nullptr;
  const bool r03 =
      index && index->value.size() >= 3 && std::memcmp(index->value.data(), "R03", 3) == 0;
  // A missing colour space counts as uncalibrated: R03 alone gives true, R03 with 1 (sRGB) gives
  // false.
  facts.adobe_rgb = r03 && space.value_or(0xFFFF) != 1;
}

PhotoFacts JpegPhotoFacts(std::span<const uint8_t> jpeg, PhotoFactsWanted wanted) {
  MemorySource in(jpeg);
  return JpegFacts(in, wanted);
}

// The extension is compared exactly, with its dot and in lower case; whatever is not listed,
// ".tiff" included, is read as a JPEG.
PhotoFacts PhotoFactsFromBytes(std::span<const uint8_t> file, std::string_view extension,
                               PhotoFactsWanted wanted) {
  MemorySource in(file);
  if (extension == ".png") return PngFacts(in, wanted);
  if (extension == ".webp") return WebpFacts(in, wanted);
  if (extension == ".tif") return TiffFacts(in, wanted);
  return JpegFacts(in, wanted);
}

PhotoFacts ReadPhotoFacts(const std::string& path, PhotoFactsWanted wanted) {
  if (!wanted.orientation && !wanted.color) return {};
  const bool jpeg = HasExtension(path, ".jpg") || HasExtension(path, ".jpeg");
  const bool png = HasExtension(path, ".png");
  const bool tiff = HasExtension(path, ".tif") || HasExtension(path, ".tiff");
  // Handled before the stream is opened, because this path reads the file by name itself.
  if (HasExtension(path, ".heic") || HasExtension(path, ".heif") || HasExtension(path, ".avif")) {
    return HeifFacts(path, wanted);
  }
  const bool webp = HasExtension(path, ".webp");
  if (!jpeg && !png && !tiff && !webp) return {};
  Result<UniqueFile> file = OpenRegularFileStream(path);
  if (!file) return {};
  // Uses the stream that `file` owns, so `file` must stay alive until the walker returns.
  FileSource in(file->get());
  if (jpeg) return JpegFacts(in, wanted);
  if (png) return PngFacts(in, wanted);
  if (webp) return WebpFacts(in, wanted);
  return TiffFacts(in, wanted);
}

}  // namespace tamo
