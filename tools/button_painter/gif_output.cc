/*
 * Turns a canvas into a palette GIF in three passes: it decides which pixels are opaque and counts
 * their colours, reduces those to a palette, then maps each opaque pixel to its nearest entry.
 * Palette entry k is stored at colour index k + 1, because index 0 marks transparency. Only then
 * is the file opened and written with giflib, so the picture is complete in memory before the
 * output is touched.
 */
#include "gif_output.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

namespace painter {

namespace {

using Rgb = std::array<uint8_t, 3>;

// A group of distinct colours that median cut will replace by one palette entry. Range and Mean
// both need at least one colour in it.
struct Box {
  std::vector<std::pair<Rgb, int>> colours;  // colour, pixel count
  int Range(int channel) const {
    auto [lo, hi] = std::minmax_element(colours.begin(), colours.end(), [&](auto& a, auto& b) {
      return a.first[channel] < b.first[channel];
    });
    return hi->first[channel] - lo->first[channel];
  }
  // Weights each colour by its pixel count, so common shades pull the result: 0 on three pixels
  // and 200 on one average to 50.
  Rgb Mean() const {
    double sum[3] = {0, 0, 0}, n = 0;
    for (auto& [c, count] : colours) {
      for (int i = 0; i < 3; ++i) sum[i] += c[i] * static_cast<double>(count);
      n += count;
    }
    return {static_cast<uint8_t>(std::lround(sum[0] / n)),
            static_cast<uint8_t>(std::lround(sum[1] / n)),
            static_cast<uint8_t>(std::lround(sum[2] / n))};
  }
};

// At most `limit` colours standing for `counts`: every colour when they fit, else median cut.
std::vector<Rgb> Palette(const std::map<Rgb, int>& counts, size_t limit) {
  std::vector<Rgb> out;
  if (counts.size() <= limit) {
    for (auto& [c, n] : counts) out.push_back(c);
    return out;
  }
  std::vector<Box> boxes(1);
  boxes[0].colours.assign(counts.begin(), counts.end());
  while (boxes.size() < limit) {
    // Split the box with the widest channel range.
    size_t pick = 0;
    int pick_range = -1, pick_channel = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
      // A single colour can't be split. Colours are distinct map keys, so a box with two or more
      // has a range above zero in some channel.
      if (boxes[i].colours.size() < 2) continue;
      for (int ch = 0; ch < 3; ++ch) {
        int r = boxes[i].Range(ch);
        if (r > pick_range) pick = i, pick_range = r, pick_channel = ch;
      }
    }
    if (pick_range <= 0) break;
    auto& cs = boxes[pick].colours;
    std::sort(cs.begin(), cs.end(),
              [&](auto& a, auto& b) { return a.first[pick_channel] < b.first[pick_channel]; });
    // Finds the cut where the left part first holds half of the pixels, not half of the colours.
    // Counts 5, 1, 1, 1 total 8 and cut after the first colour, since 5 * 2 >= 8. Starting at 1
    // and stopping at size - 1 leaves both parts with at least one colour.
    long total = 0, half = 0;
    for (auto& c : cs) total += c.second;
    size_t cut = 1;
    for (; cut < cs.size() - 1; ++cut) {
      half += cs[cut - 1].second;
      if (half * 2 >= total) break;
    }
    Box right;
    // The upper part must be copied out before the resize below drops it.
    right.colours.assign(cs.begin() + static_cast<long>(cut), cs.end());
    cs.resize(cut);
    boxes.push_back(std::move(right));
  }
  for (auto& b : boxes) out.push_back(b.Mean());
  return out;
}

uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

// Closes the file on the early error returns, where an error message is already set and the close
// result doesn't matter.
struct GifCloser {
  void operator()(GifFileType* f) const {
    int err;
    EGifCloseFile(f, &err);
  }
};

}  // namespace

bool WriteGifButton(const Canvas& canvas, unsigned matte, const std::string& path,
                    std::string& error) {
  const Rgba page = Hex(matte);
  const int w = canvas.width(), h = canvas.height();
  std::vector<Rgb> rgb(static_cast<size_t>(w) * h);
  std::vector<bool> opaque(rgb.size());
  std::map<Rgb, int> counts;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      Rgba p = canvas.At(x, y);
      size_t i = static_cast<size_t>(y) * w + x;
      opaque[i] = p.a >= (matte ? 0.2f : 0.5f);
      if (!opaque[i]) continue;
      // GIF has no partial transparency, so the soft edge is baked in: black at alpha 0.25 over a
      // 0xF4F4F4 page becomes grey 183.
      if (matte) p = Mix(page, p, p.a);
      rgb[i] = {Byte(p.r), Byte(p.g), Byte(p.b)};
      ++counts[rgb[i]];
    }
  }
  // 255 colours plus the transparent index fill the 256 entries a GIF table can hold.
  std::vector<Rgb> palette = Palette(counts, 255);
  // Colour tables have a power-of-two size, so 4 colours plus the transparent one take 8 entries.
  // A fully transparent picture still gets 2.
  int entries = 2;
  while (entries < static_cast<int>(palette.size()) + 1) entries *= 2;
  std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> map(GifMakeMapObject(entries, nullptr),
                                                                 GifFreeMapObject);
  if (!map) {
    error = "out of memory";
    return false;
  }
  // Index 0 is the transparent colour; a light grey keeps it harmless if it ever shows.
  map->Colors[0] = {0xE0, 0xE0, 0xE0};
  for (size_t i = 0; i < palette.size(); ++i) {
    map->Colors[i + 1] = {palette[i][0], palette[i][1], palette[i][2]};
  }

  std::vector<GifByteType> indices(rgb.size(), 0);
  // Remembers the index found for each colour, so the palette is searched once per distinct colour
  // instead of once per pixel.
  std::map<Rgb, GifByteType> nearest;
  for (size_t i = 0; i < rgb.size(); ++i) {
    if (!opaque[i]) continue;
    auto [it, fresh] = nearest.try_emplace(rgb[i], 1);
    if (fresh) {
      long best = -1;
      for (size_t k = 0; k < palette.size(); ++k) {
        long d = 0;
        for (int c = 0; c < 3; ++c) {
          long e = static_cast<long>(rgb[i][c]) - palette[k][c];
          d += e * e;
        }
        // The first entry always replaces the placeholder 1, as best starts at -1. On equal
        // distances the earlier entry stays.
        if (best < 0 || d < best) best = d, it->second = static_cast<GifByteType>(k + 1);
      }
    }
    indices[i] = it->second;
  }

  int err = 0;
  // The false argument lets an existing file be overwritten.
  std::unique_ptr<GifFileType, GifCloser> gif(EGifOpenFileName(path.c_str(), false, &err));
  if (!gif) {
    error = std::string("can't create ") + path + ": " + GifErrorString(err);
    return false;
  }
  // Graphic control extensions belong to GIF89a, and the version must be set before the screen
  // descriptor writes the header.
  EGifSetGifVersion(gif.get(), true);
  int depth = GifBitSize(entries);
  // Graphic control extension: transparency on, no delay, transparent index 0.
  const GifByteType control[4] = {0x01, 0, 0, 0};
  // The calls follow the order of the blocks in the file, and the first failure stops the rest.
  // The image passes no colour map of its own, so it uses the global one.
  bool ok = EGifPutScreenDesc(gif.get(), w, h, depth, 0, map.get()) == GIF_OK &&
            EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, 4, control) == GIF_OK &&
            EGifPutImageDesc(gif.get(), 0, 0, w, h, false, nullptr) == GIF_OK;
  for (int y = 0; ok && y < h; ++y) {
    ok = EGifPutLine(gif.get(), indices.data() + static_cast<size_t>(y) * w, w) == GIF_OK;
  }
  if (!ok) {
    error = std::string("can't write ") + path + ": " + GifErrorString(gif->Error);
    return false;
  }
  // Ownership is released first so that GifCloser doesn't close the file a second time. Closing by
  // hand makes a late write failure visible.
  GifFileType* raw = gif.release();
  if (EGifCloseFile(raw, &err) != GIF_OK) {
    error = std::string("can't finish ") + path + ": " + GifErrorString(err);
    return false;
  }
  // giflib creates files readable by their owner only; installation files are for everyone.
  std::error_code ec;
  std::filesystem::permissions(path, std::filesystem::perms(0644), ec);
  if (ec) {
    error = "can't set the mode of " + path + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace painter
