#include "imaging/decode/heif_canvas.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace tamo::decode {
namespace {

// A bounded reader over big-endian fields; any read past its end makes it fail for good.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> b) : b_(b) {}
  bool ok() const { return ok_; }
  size_t left() const { return ok_ ? b_.size() - at_ : 0; }
  uint64_t Number(size_t bytes) {
    if (!ok_ || bytes > 8 || b_.size() - at_ < bytes) {
      ok_ = false;
      return 0;
    }
    uint64_t v = 0;
    for (size_t i = 0; i < bytes; ++i) v = v << 8 | b_[at_++];
    return v;
  }
  std::span<const uint8_t> Take(uint64_t bytes) {
    if (!ok_ || b_.size() - at_ < bytes) {
      ok_ = false;
      return {};
    }
    auto s = b_.subspan(at_, static_cast<size_t>(bytes));
    at_ += static_cast<size_t>(bytes);
    return s;
  }

 private:
  std::span<const uint8_t> b_;
  size_t at_ = 0;
  bool ok_ = true;
};

struct Box {
  std::string_view type;
  std::span<const uint8_t> body;
};

// The boxes laid one after another in `b`; false when one does not fit.
bool Boxes(std::span<const uint8_t> b, std::vector<Box>& out) {
  Reader r(b);
  while (r.left() > 0) {
    const size_t before = r.left();
    uint64_t size = r.Number(4);
    std::span<const uint8_t> type = r.Take(4);
    size_t header = 8;
    if (size == 1) {
      size = r.Number(8);
      header = 16;
    } else if (size == 0) {
      size = before;  // to the end
    }
    if (!r.ok() || size < header || size - header > r.left()) return false;
    out.push_back({{reinterpret_cast<const char*>(type.data()), 4}, r.Take(size - header)});
  }
  return r.ok();
}

const Box* Find(const std::vector<Box>& boxes, std::string_view type) {
  for (const Box& b : boxes) {
    if (b.type == type) return &b;
  }
  return nullptr;
}

// The item type of `item` from the item information box; empty when not listed.
std::string_view ItemType(std::span<const uint8_t> iinf, uint32_t item, bool* ok) {
  Reader r(iinf);
  const uint64_t version = r.Number(1);
  r.Number(3);
  r.Number(version == 0 ? 2 : 4);  // entry count; the boxes say it again
  std::vector<Box> entries;
  if (!r.ok() || !Boxes(r.Take(r.left()), entries)) {
    *ok = false;
    return {};
  }
  for (const Box& e : entries) {
    if (e.type != "infe") continue;
    Reader f(e.body);
    const uint64_t v = f.Number(1);
    f.Number(3);
    if (v < 2) continue;  // older entries name no type
    const uint64_t id = f.Number(v == 2 ? 2 : 4);
    f.Number(2);  // protection index
    std::span<const uint8_t> type = f.Take(4);
    if (!f.ok()) {
      *ok = false;
      return {};
    }
    if (id == item) return {reinterpret_cast<const char*>(type.data()), 4};
  }
  return {};
}

// The first bytes (at most `want`) of `item`'s data, from the file or from the idat box.
std::optional<std::vector<uint8_t>> ItemData(std::span<const uint8_t> file,
                                             std::span<const uint8_t> iloc,
                                             std::span<const uint8_t> idat, uint32_t item,
                                             size_t want) {
  Reader r(iloc);
  const uint64_t version = r.Number(1);
  r.Number(3);
  const uint64_t sizes = r.Number(2);
  const size_t offset_size = (sizes >> 12) & 15, length_size = (sizes >> 8) & 15;
  const size_t base_size = (sizes >> 4) & 15, index_size = version >= 1 ? sizes & 15 : 0;
  if (version > 2) return std::nullopt;
  const uint64_t count = r.Number(version < 2 ? 2 : 4);
  for (uint64_t i = 0; i < count && r.ok(); ++i) {
    const uint64_t id = r.Number(version < 2 ? 2 : 4);
    const uint64_t method = version >= 1 ? r.Number(2) & 15 : 0;
    r.Number(2);  // data reference
    const uint64_t base = r.Number(base_size);
    const uint64_t extents = r.Number(2);
    std::vector<uint8_t> data;
    for (uint64_t e = 0; e < extents && r.ok(); ++e) {
      r.Number(index_size);
      const uint64_t offset = r.Number(offset_size), length = r.Number(length_size);
      if (id != item || data.size() >= want) continue;
      if (method > 1) return std::nullopt;  // data in another item: not for a description
      const std::span<const uint8_t> from = method == 0 ? file : idat;
      if (base > from.size() || offset > from.size() - base) return std::nullopt;
      const uint64_t at = base + offset;
      // Length 0 stands for the rest of the file.
      const uint64_t n = length == 0 ? from.size() - at : length;
      if (n > from.size() - at) return std::nullopt;
      const size_t take = static_cast<size_t>(std::min<uint64_t>(n, want - data.size()));
      const auto* first = from.data() + at;
      data.insert(data.end(), first, first + take);
    }
    if (!r.ok()) return std::nullopt;
    if (id == item) return data;
  }
  return std::nullopt;
}

}  // namespace

std::optional<HeifCanvas> PrimaryCanvas(std::span<const uint8_t> file) {
  std::vector<Box> top;
  Boxes(file, top);  // a cut file still has its leading boxes
  const Box* meta = Find(top, "meta");
  if (!meta || meta->body.size() < 4) return HeifCanvas{};
  std::vector<Box> parts;
  if (!Boxes(meta->body.subspan(4), parts)) return std::nullopt;
  const Box* pitm = Find(parts, "pitm");
  const Box* iinf = Find(parts, "iinf");
  if (!pitm || !iinf) return HeifCanvas{};
  Reader p(pitm->body);
  const uint64_t version = p.Number(1);
  p.Number(3);
  const auto primary = static_cast<uint32_t>(p.Number(version == 0 ? 2 : 4));
  if (!p.ok()) return std::nullopt;
  bool ok = true;
  const std::string_view type = ItemType(iinf->body, primary, &ok);
  if (!ok) return std::nullopt;
  const bool grid = type == "grid", overlay = type == "iovl";
  if (!grid && !overlay) return HeifCanvas{};

  const Box* iloc = Find(parts, "iloc");
  const Box* idat = Find(parts, "idat");
  if (!iloc) return std::nullopt;
  // Version and flags, then for an overlay its fill colour, then the canvas size.
  constexpr size_t kLongest = 4 + 8 + 8;
  std::optional<std::vector<uint8_t>> d =
      ItemData(file, iloc->body, idat ? idat->body : std::span<const uint8_t>(), primary, kLongest);
  if (!d) return std::nullopt;
  Reader r(*d);
  if (r.Number(1) != 0) return std::nullopt;  // only version 0 is defined
  const bool wide = r.Number(1) & 1;
  if (grid) {
    r.Number(2);  // rows and columns
  } else {
    r.Number(8);  // fill colour
  }
  HeifCanvas c;
  c.derived = true;
  c.width = static_cast<uint32_t>(r.Number(wide ? 4 : 2));
  c.height = static_cast<uint32_t>(r.Number(wide ? 4 : 2));
  if (!r.ok()) return std::nullopt;
  return c;
}

}  // namespace tamo::decode
