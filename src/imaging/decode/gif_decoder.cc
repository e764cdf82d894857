#include "imaging/decode/gif_decoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/regular_file.h"

namespace tamo::decode {
namespace {

constexpr char kNotConfined[] = "Image is not confined to screen dimension.\n";

std::string LibraryMessage(int error) {
  const char* text = GifErrorString(error);
  if (text != nullptr) return std::string("GIF-LIB error: ") + text + ".";
  return "GIF-LIB undefined error " + std::to_string(error) + ".";
}

// Where giflib's bytes come from: an open file or a memory block. Peek looks ahead without
// moving the read position.
struct Input {
  FILE* file = nullptr;
  std::span<const uint8_t> data;
  size_t pos = 0;

  bool ended = false;  // a read came back short: the file ends early

  size_t Read(uint8_t* out, size_t n) {
    size_t got;
    if (file != nullptr) {
      got = std::fread(out, 1, n, file);
    } else {
      got = std::min(n, data.size() - pos);
      if (got > 0) std::memcpy(out, data.data() + pos, got);
      pos += got;
    }
    if (got < n) ended = true;
    return got;
  }
  size_t Peek(uint8_t* out, size_t n) {
    if (file == nullptr) {
      n = std::min(n, data.size() - pos);
      if (n > 0) std::memcpy(out, data.data() + pos, n);
      return n;
    }
    long saved = std::ftell(file);
    if (saved < 0) return 0;
    n = std::fread(out, 1, n, file);
    std::clearerr(file);
    if (std::fseek(file, saved, SEEK_SET) != 0) return 0;
    return n;
  }
};

int ReadInput(GifFileType* gif, GifByteType* out, int length) {
  if (length <= 0) return 0;
  return static_cast<int>(
      static_cast<Input*>(gif->UserData)->Read(out, static_cast<size_t>(length)));
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

// The transparent index counts only when a graphic control extension comes straight after the
// screen descriptor and global colour table.
int LeadingTransparentIndex(Input& input) {
  uint8_t gce[7];
  if (input.Peek(gce, sizeof gce) != sizeof gce) return -1;
  if (gce[0] != 0x21 || gce[1] != GRAPHICS_EXT_FUNC_CODE || gce[2] < 4) return -1;
  return (gce[3] & 0x01) != 0 ? gce[6] : -1;
}

// Reads the blocks of an image that has no pixels to draw.
bool SkipImageData(GifFileType* gif) {
  int code_size = 0;
  GifByteType* block = nullptr;
  if (DGifGetCode(gif, &code_size, &block) == GIF_ERROR) return false;
  while (block != nullptr) {
    if (DGifGetCodeNext(gif, &block) == GIF_ERROR) return false;
  }
  return true;
}

using Palette = std::array<uint32_t, 256>;

// Pixel words of a colour map; indices outside the map (or without any map) are black.
Palette ColorsOf(const ColorMapObject* map) {
  Palette colors;
  colors.fill(0xFF000000u);
  if (map == nullptr) return colors;
  for (int i = 0; i < map->ColorCount && i < 256; ++i) {
    const GifColorType& c = map->Colors[i];
    colors[i] = 0xFF000000u | (uint32_t{c.Red} << 16) | (uint32_t{c.Green} << 8) | c.Blue;
  }
  return colors;
}

// The logical screen: one colour index per pixel, whether a frame has covered it, and the
// output pixels. Each frame is coloured with its own map as it is drawn, so the frames of an
// animation keep their colours; what no frame covers is coloured at the end.
struct Canvas {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> index;
  std::vector<uint8_t> painted;
  uint8_t* out = nullptr;  // bottom-up rows: canvas row r is output row height - 1 - r

  uint8_t* OutAt(int x, int row) const {
    return out + (static_cast<size_t>(height - 1 - row) * width + x) * 4;
  }
};

// Decodes one image record into the canvas. Returns 0 or -3.
int DrawImage(GifFileType* gif, Canvas& canvas, std::string& message) {
  if (DGifGetImageDesc(gif) == GIF_ERROR) {
    message = LibraryMessage(gif->Error);
    return -3;
  }
  const GifImageDesc& image = gif->Image;
  if (image.Left < 0 || image.Top < 0 || image.Width < 0 || image.Height < 0 ||
      image.Left + image.Width > canvas.width || image.Top + image.Height > canvas.height) {
    message = kNotConfined;
    return -3;
  }
  if (image.Width == 0 || image.Height == 0) {
    if (SkipImageData(gif)) return 0;
    message = LibraryMessage(gif->Error);
    return -3;
  }
  const Palette colors = ColorsOf(image.ColorMap != nullptr ? image.ColorMap : gif->SColorMap);
  auto line = [&](int row) {
    const int y = image.Top + row;
    const size_t at = static_cast<size_t>(y) * canvas.width + image.Left;
    if (DGifGetLine(gif, canvas.index.data() + at, image.Width) == GIF_ERROR) return false;
    std::fill_n(canvas.painted.begin() + static_cast<std::ptrdiff_t>(at), image.Width, 1);
    uint8_t* out = canvas.OutAt(image.Left, y);
    for (int x = 0; x < image.Width; ++x, out += 4) StorePixel(out, colors[canvas.index[at + x]]);
    return true;
  };
  bool ok = true;
  if (image.Interlace) {
    constexpr int kStart[4] = {0, 4, 2, 1};
    constexpr int kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4 && ok; ++pass) {
      for (int row = kStart[pass]; row < image.Height && ok; row += kStep[pass]) ok = line(row);
    }
  } else {
    for (int row = 0; row < image.Height && ok; ++row) ok = line(row);
  }
  if (ok) return 0;
  message = LibraryMessage(gif->Error);
  return -3;
}

int Decode(Input& input, bool composite, uint32_t fill, PixelSink& sink, std::string& message) {
  int error = 0;
  GifHandle gif(DGifOpen(&input, ReadInput, &error));
  if (!gif) {
    if (error == D_GIF_ERR_NOT_ENOUGH_MEM) {
      message = kNotEnoughMemory;
      return -2;
    }
    message = LibraryMessage(error);
    return -1;
  }
  Canvas canvas;
  canvas.width = gif->SWidth;
  canvas.height = gif->SHeight;
  if (canvas.width <= 0 || canvas.height <= 0) {
    message = kNotConfined;
    return -3;
  }
  const int transparent = LeadingTransparentIndex(input);

  // The canvas: one index and one painted flag per pixel; giflib's own state is small.
  const uint64_t pixels =
      uint64_t{static_cast<uint32_t>(canvas.width)} * static_cast<uint32_t>(canvas.height);
  sink.Expect({canvas.width, canvas.height, 2 * pixels + (uint64_t{64} << 10)});
  PixelRequest request = sink.Provide(canvas.width, canvas.height);
  if (request.pixels == nullptr) {
    if (request.code == -2) message = kNotEnoughMemory;
    return request.code;
  }
  canvas.out = request.pixels;
  // The sink accepted width * height * 4 bytes, so the canvas sizes cannot overflow.
  const size_t count = static_cast<size_t>(canvas.width) * static_cast<size_t>(canvas.height);
  try {
    canvas.index.assign(count, static_cast<uint8_t>(gif->SBackGroundColor));
    canvas.painted.assign(count, 0);
  } catch (const std::bad_alloc&) {
    message = kNotEnoughMemory;
    return -2;
  }

  GifRecordType type = UNDEFINED_RECORD_TYPE;
  do {
    if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) {
      message = LibraryMessage(gif->Error);
      return -3;
    }
    if (type == IMAGE_DESC_RECORD_TYPE) {
      int code = DrawImage(gif.get(), canvas, message);
      if (code != 0) return code;
    } else if (type == EXTENSION_RECORD_TYPE) {
      int ext_code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif.get(), &ext_code, &block) == GIF_ERROR) {
        message = LibraryMessage(gif->Error);
        return -3;
      }
      while (block != nullptr) {
        if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) {
          message = LibraryMessage(gif->Error);
          return -3;
        }
      }
    }
  } while (type != TERMINATE_RECORD_TYPE);

  // Uncovered pixels take the background index from the last image's local map, else the
  // global one; the transparent index shows the cleared or fill value wherever it ended up.
  const Palette last =
      ColorsOf(gif->Image.ColorMap != nullptr ? gif->Image.ColorMap : gif->SColorMap);
  const uint32_t clear = composite ? fill : 0;
  for (int r = 0; r < canvas.height; ++r) {
    const size_t row = static_cast<size_t>(r) * canvas.width;
    uint8_t* out = canvas.OutAt(0, r);
    for (int x = 0; x < canvas.width; ++x, out += 4) {
      const uint8_t index = canvas.index[row + x];
      if (index == transparent) {
        StorePixel(out, clear);
      } else if (canvas.painted[row + x] == 0) {
        StorePixel(out, last[index]);
      }
    }
  }
  return 0;
}

// Names the file and, when it ended early, says so. Memory refusals are described by the loader.
int WithFileName(int code, std::string_view path, const Input& input, std::string& message) {
  if (code == 0 || message == kNotEnoughMemory) return code;
  if (!message.empty() && message.back() == '\n') message.pop_back();
  message = decode::Described(message, path, input.ended ? "file truncated" : "");
  return code;
}

}  // namespace

int DecodeGifFileTo(const std::string& path, bool composite, uint32_t fill, PixelSink& sink,
                    std::string& message) {
  Result<UniqueFile> file = OpenRegularFileStream(path);
  if (!file) {
    message = LibraryMessage(D_GIF_ERR_OPEN_FAILED) + " " + file.error().message;
    return -1;
  }
  Input input;
  input.file = file->get();
  return WithFileName(Decode(input, composite, fill, sink, message), path, input, message);
}

int DecodeGifBytesTo(std::span<const uint8_t> data, bool composite, uint32_t fill, PixelSink& sink,
                     std::string& message) {
  Input input;
  input.data = data;
  return WithFileName(Decode(input, composite, fill, sink, message), "", input, message);
}

}  // namespace tamo::decode
