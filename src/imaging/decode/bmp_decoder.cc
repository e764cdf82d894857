#include "imaging/decode/bmp_decoder.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "platform/regular_file.h"

namespace tamo::decode {
namespace {

constexpr char kCantLoad[] = "BMP Error: Can't open the file or wrong format";
constexpr char kWrongFormat[] = "BMP Error: wrong format";

constexpr uint32_t kRgb = 0;
constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;
constexpr uint32_t kBitFields = 3;

// File header, the largest (version 5) info header, three masks and a 256-entry palette.
constexpr size_t kMaxHeadBytes = 14 + 124 + 12 + 256 * 4;

uint16_t U16(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
uint32_t U32(std::span<const uint8_t> b, size_t at) {
  return uint32_t{b[at]} | (uint32_t{b[at + 1]} << 8) | (uint32_t{b[at + 2]} << 16) |
         (uint32_t{b[at + 3]} << 24);
}

// One colour channel of a 16 or 32-bit pixel, scaled to 0..255.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint32_t max = 0;
};

Channel MakeChannel(uint32_t mask) {
  if (mask == 0) return {};
  int shift = std::countr_zero(mask);
  return {mask, shift, mask >> shift};
}

uint32_t Expand(const Channel& c, uint32_t pixel) {
  if (c.max == 0) return 0;
  uint32_t v = (pixel & c.mask) >> c.shift;
  if (c.max == 255) return v;
  return static_cast<uint32_t>((uint64_t{v} * 255 + c.max / 2) / c.max);
}

struct Layout {
  int width = 0;
  int height = 0;
  bool top_down = false;
  int bits = 0;
  uint32_t compression = kRgb;
  Channel red, green, blue;
  std::array<uint32_t, 256> palette{};
  uint64_t data_offset = 0;
  uint64_t stride = 0;
};

bool KnownHeaderSize(uint32_t size) {
  switch (size) {
    case 12:   // OS/2 1.x core header
    case 16:   // OS/2 2.x, short form
    case 40:   // info header
    case 52:   // info header with RGB masks
    case 56:   // ... and an alpha mask
    case 64:   // OS/2 2.x
    case 108:  // version 4
    case 124:  // version 5
      return true;
    default:
      return false;
  }
}

bool ValidDepth(int bits, uint32_t compression) {
  switch (compression) {
    case kRgb:
      return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    case kRle8:
      return bits == 8;
    case kRle4:
      return bits == 4;
    case kBitFields:
      return bits == 16 || bits == 32;
    default:  // embedded JPEG or PNG, OS/2 Huffman: not for display
      return false;
  }
}

// Reads the headers from `head` (the file's first bytes, up to kMaxHeadBytes) and checks that
// the file is long enough for its pixels. Returns 0, -1 (not a bitmap we accept) or -3.
int ParseHeaders(std::span<const uint8_t> head, uint64_t file_size, Layout& out) {
  if (head.size() < 18 || head[0] != 'B' || head[1] != 'M') return -1;
  const uint32_t off_bits = U32(head, 10);
  const uint32_t header_size = U32(head, 14);
  if (!KnownHeaderSize(header_size) || head.size() < 14 + header_size) return -1;
  constexpr size_t h = 14;
  const bool core = header_size == 12;
  int64_t width = 0, height = 0;
  uint32_t compression = kRgb, colors_used = 0;
  int bits = 0;
  if (core) {
    width = U16(head, h + 4);
    height = U16(head, h + 6);
    bits = U16(head, h + 10);
  } else {
    width = static_cast<int32_t>(U32(head, h + 4));
    height = static_cast<int32_t>(U32(head, h + 8));
    bits = U16(head, h + 14);
    if (header_size >= 20) compression = U32(head, h + 16);
    if (header_size >= 36) colors_used = U32(head, h + 32);
  }
  // OS/2 2.x uses codes 3 and 4 for Huffman and RLE24, which are not bit fields.
  if ((header_size == 16 || header_size == 64) && compression > kRle4) return -1;
  if (width <= 0 || height == 0 || height == INT32_MIN) return -1;
  if (!ValidDepth(bits, compression)) return -1;
  out.width = static_cast<int>(width);
  out.top_down = height < 0;
  out.height = static_cast<int>(height < 0 ? -height : height);
  out.bits = bits;
  out.compression = compression;

  size_t table = 14 + header_size;
  if (compression == kBitFields) {
    size_t masks = h + 40;
    if (header_size == 40) {  // the masks follow the header
      if (head.size() < table + 12) return -1;
      table += 12;
    }
    out.red = MakeChannel(U32(head, masks));
    out.green = MakeChannel(U32(head, masks + 4));
    out.blue = MakeChannel(U32(head, masks + 8));
  } else if (bits == 16) {
    out.red = MakeChannel(0x7C00);
    out.green = MakeChannel(0x03E0);
    out.blue = MakeChannel(0x001F);
  } else if (bits == 32) {
    out.red = MakeChannel(0xFF0000);
    out.green = MakeChannel(0xFF00);
    out.blue = MakeChannel(0xFF);
  }
  const size_t headers_end = table;

  // Indices past the palette are black.
  out.palette.fill(0xFF000000u);
  if (bits <= 8) {
    uint32_t entries = 1u << bits;
    if (colors_used != 0 && colors_used < entries) entries = colors_used;
    const size_t entry_size = core ? 3 : 4;
    if (head.size() < table + entries * entry_size) return -1;
    for (uint32_t i = 0; i < entries; ++i) {
      const uint8_t* e = head.data() + table + i * entry_size;
      out.palette[i] = 0xFF000000u | (uint32_t{e[2]} << 16) | (uint32_t{e[1]} << 8) | e[0];
    }
    table += entries * entry_size;
  }
  // Writers that leave the pixel offset at 0 put the pixels straight after the tables.
  out.data_offset = off_bits >= headers_end ? off_bits : table;
  out.stride = (static_cast<uint64_t>(out.width) * static_cast<uint64_t>(bits) + 31) / 32 * 4;
  if (out.data_offset >= file_size) return -3;
  if (compression == kRgb || compression == kBitFields) {
    // The last row's padding may be missing.
    uint64_t last_row = (static_cast<uint64_t>(out.width) * static_cast<uint64_t>(bits) + 7) / 8;
    uint64_t need = out.stride * static_cast<uint64_t>(out.height - 1) + last_row;
    if (need > file_size - out.data_offset) return -3;
  }
  return 0;
}

class Output {
 public:
  Output(const Layout& layout, uint8_t* pixels)
      : layout_(layout), pixels_(pixels), stride_(static_cast<size_t>(layout.width) * 4) {}
  // Row y as stored in the file (0 = first stored row).
  uint8_t* Row(int64_t y) const {
    int64_t memory_row = layout_.top_down ? layout_.height - 1 - y : y;
    return pixels_ + static_cast<size_t>(memory_row) * stride_;
  }

 private:
  const Layout& layout_;
  uint8_t* pixels_;
  size_t stride_;
};

void ConvertRow(const Layout& l, const uint8_t* src, uint8_t* dst) {
  const int w = l.width;
  switch (l.bits) {
    case 1:
      for (int x = 0; x < w; ++x)
        StorePixel(dst + 4 * x, l.palette[(src[x >> 3] >> (7 - (x & 7))) & 1]);
      return;
    case 4:
      for (int x = 0; x < w; ++x) {
        StorePixel(dst + 4 * x, l.palette[(src[x >> 1] >> ((x & 1) != 0 ? 0 : 4)) & 0x0F]);
      }
      return;
    case 8:
      for (int x = 0; x < w; ++x) StorePixel(dst + 4 * x, l.palette[src[x]]);
      return;
    case 24:
      for (int x = 0; x < w; ++x, src += 3, dst += 4) {
        dst[0] = src[0];
        dst[1] = src[1];
        dst[2] = src[2];
        dst[3] = 255;
      }
      return;
    default:
      break;
  }
  const bool plain32 =
      l.bits == 32 && l.red.mask == 0xFF0000 && l.green.mask == 0xFF00 && l.blue.mask == 0xFF;
  for (int x = 0; x < w; ++x, dst += 4) {
    if (plain32) {
      dst[0] = src[4 * x];
      dst[1] = src[4 * x + 1];
      dst[2] = src[4 * x + 2];
      dst[3] = 255;
      continue;
    }
    uint32_t v = l.bits == 16
                     ? uint32_t{src[2 * x]} | (uint32_t{src[2 * x + 1]} << 8)
                     : uint32_t{src[4 * x]} | (uint32_t{src[4 * x + 1]} << 8) |
                           (uint32_t{src[4 * x + 2]} << 16) | (uint32_t{src[4 * x + 3]} << 24);
    StorePixel(dst, 0xFF000000u | (Expand(l.red, v) << 16) | (Expand(l.green, v) << 8) |
                        Expand(l.blue, v));
  }
}

// RLE8 and RLE4: runs, end-of-line, end-of-bitmap, deltas and absolute runs padded to 16 bits.
// Returns 0 or -3 (the data ends before the picture does).
int DecodeRle(const Layout& l, std::span<const uint8_t> data, const Output& out) {
  const bool rle4 = l.compression == kRle4;
  const int64_t w = l.width, h = l.height;
  // Pixels that the stream skips (deltas, early line ends) keep palette colour 0.
  for (int64_t y = 0; y < h; ++y) {
    uint8_t* row = out.Row(y);
    for (int64_t x = 0; x < w; ++x) StorePixel(row + 4 * x, l.palette[0]);
  }
  int64_t x = 0, y = 0;
  uint8_t* row = out.Row(0);
  auto put = [&](unsigned index) {
    if (x < w) StorePixel(row + 4 * x, l.palette[index]);
    ++x;
  };
  auto next_line = [&](int64_t dy) {
    y += dy;
    if (y < h) row = out.Row(y);
  };
  const size_t size = data.size();
  size_t p = 0;
  while (y < h) {
    if (size - p < 2) return -3;
    const unsigned n = data[p], v = data[p + 1];
    p += 2;
    if (n > 0) {
      // Whatever of the run falls past the right edge is dropped.
      for (unsigned i = 0; i < n && x < w; ++i) put(rle4 ? ((i & 1) != 0 ? v & 0x0F : v >> 4) : v);
      continue;
    }
    if (v == 0) {
      x = 0;
      next_line(1);
    } else if (v == 1) {
      return 0;
    } else if (v == 2) {
      if (size - p < 2) return -3;
      x += data[p];
      next_line(data[p + 1]);
      p += 2;
    } else {
      const size_t bytes = rle4 ? (v + 1) / 2 : v;
      if (size - p < bytes) return -3;
      for (unsigned i = 0; i < v && x < w; ++i) {
        put(rle4 ? ((i & 1) != 0 ? data[p + i / 2] & 0x0F : data[p + i / 2] >> 4) : data[p + i]);
      }
      p += bytes;
      if ((bytes & 1) != 0 && p < size) ++p;
    }
  }
  return 0;
}

// `data` starts at the pixel offset and runs to the end of the file.
int DecodePixels(const Layout& l, std::span<const uint8_t> data, uint8_t* pixels) {
  Output out(l, pixels);
  if (l.compression == kRle8 || l.compression == kRle4) return DecodeRle(l, data, out);
  for (int64_t y = 0; y < l.height; ++y) {
    ConvertRow(l, data.data() + static_cast<size_t>(y) * l.stride, out.Row(y));
  }
  return 0;
}

int AskSink(const Layout& l, PixelSink& sink, PixelRequest& request, std::string& message) {
  request = sink.Provide(l.width, l.height);
  if (request.pixels == nullptr && request.code == -2) message = kNotEnoughMemory;
  return request.code;
}

constexpr char kTruncated[] = "file truncated";

int HeaderFailure(int code, std::string_view path, std::string& message) {
  message = code == -1 ? Described(kCantLoad, path, "not a bitmap of a kind that can be read")
                       : Described(kWrongFormat, path, kTruncated);
  return code;
}

}  // namespace

int DecodeBmpBytesTo(std::span<const uint8_t> file, PixelSink& sink, std::string& message) {
  Layout layout;
  int code = ParseHeaders(file.first(std::min(file.size(), kMaxHeadBytes)), file.size(), layout);
  if (code != 0) return HeaderFailure(code, "", message);
  PixelRequest request;
  if (AskSink(layout, sink, request, message) != 0 || request.pixels == nullptr) {
    return request.code;
  }
  code = DecodePixels(layout, file.subspan(layout.data_offset), request.pixels);
  if (code != 0) message = Described(kWrongFormat, "", kTruncated);
  return code;
}

int DecodeBmpFileTo(const std::string& path, PixelSink& sink, std::string& message) {
  Result<UniqueFile> opened = OpenRegularFileStream(path);
  struct stat st {};
  if (!opened) {
    message = std::string(kCantLoad) + " " + opened.error().message;
    return -1;
  }
  UniqueFile& file = *opened;
  if (fstat(fileno(file.get()), &st) != 0) {
    message = Described(kCantLoad, path, std::strerror(errno));
    return -1;
  }
  const uint64_t file_size = static_cast<uint64_t>(st.st_size);
  uint8_t head[kMaxHeadBytes];
  size_t head_size = std::fread(head, 1, sizeof head, file.get());
  Layout layout;
  int code = ParseHeaders(std::span<const uint8_t>(head, head_size), file_size, layout);
  if (code != 0) return HeaderFailure(code, path, message);
  // The pixel data is read whole, from its offset to the end of the file.
  sink.Expect({layout.width, layout.height, file_size - layout.data_offset});
  PixelRequest request;
  if (AskSink(layout, sink, request, message) != 0 || request.pixels == nullptr) {
    return request.code;
  }
  // Only now read the pixel data, from its offset to the end of the file.
  std::vector<uint8_t> data;
  try {
    data.resize(static_cast<size_t>(file_size - layout.data_offset));
  } catch (const std::bad_alloc&) {
    message = kNotEnoughMemory;
    return -2;
  }
  if (fseeko(file.get(), static_cast<off_t>(layout.data_offset), SEEK_SET) != 0 ||
      std::fread(data.data(), 1, data.size(), file.get()) != data.size()) {
    message = Described(kWrongFormat, path, "the file shrank while it was read");
    return -3;
  }
  code = DecodePixels(layout, data, request.pixels);
  if (code != 0) message = Described(kWrongFormat, path, kTruncated);
  return code;
}

}  // namespace tamo::decode
