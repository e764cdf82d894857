#include "imaging/photo/iptc_location.h"

#include <algorithm>
#include <cstring>

namespace tamo {
namespace {

constexpr uint16_t kIptcResource = 0x0404;
constexpr uint16_t kIptcDigestResource = 0x0425;

// Record 2 datasets: city, sub-location, province/state, country code, country name.
constexpr uint8_t kLocationDatasets[] = {90, 92, 95, 100, 101};

uint32_t Be(std::span<const uint8_t> b, size_t at, size_t n) {
  uint32_t v = 0;
  for (size_t i = 0; i < n; ++i) v = v << 8 | b[at + i];
  return v;
}

void PutBe32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

bool IsLocation(uint8_t record, uint8_t dataset) {
  if (record != 2) return false;
  for (uint8_t d : kLocationDatasets) {
    if (d == dataset) return true;
  }
  return false;
}

// The IPTC datasets without the location ones; nothing unless every dataset lies whole inside.
// NUL bytes after the last dataset (padding some writers leave) are kept.
std::optional<std::vector<uint8_t>> FilterDatasets(std::span<const uint8_t> iptc, bool* removed) {
  std::vector<uint8_t> out;
  out.reserve(iptc.size());
  size_t at = 0;
  while (at < iptc.size()) {
    if (iptc[at] == 0) {
      for (size_t i = at; i < iptc.size(); ++i) {
        if (iptc[i] != 0) return std::nullopt;
      }
      out.insert(out.end(), iptc.begin() + static_cast<ptrdiff_t>(at), iptc.end());
      break;
    }
    if (iptc[at] != 0x1C || iptc.size() - at < 5) return std::nullopt;
    const uint8_t record = iptc[at + 1], dataset = iptc[at + 2];
    size_t header = 5;
    uint64_t length = Be(iptc, at + 3, 2);
    if (length & 0x8000) {
      // The extended form: the low bits count the bytes of the length that follows.
      const size_t n = length & 0x7FFF;
      if (n == 0 || n > 4 || iptc.size() - at - 5 < n) return std::nullopt;
      length = Be(iptc, at + 5, n);
      header += n;
    }
    if (iptc.size() - at - header < length) return std::nullopt;
    const size_t end = at + header + static_cast<size_t>(length);
    if (IsLocation(record, dataset)) {
      *removed = true;
    } else {
      out.insert(out.end(), iptc.begin() + static_cast<ptrdiff_t>(at),
                 iptc.begin() + static_cast<ptrdiff_t>(end));
    }
    at = end;
  }
  return out;
}

struct Resource {
  size_t start = 0;    // of its "8BIM"
  size_t data_at = 0;  // of its data
  uint32_t size = 0;   // of its data
  size_t end = 0;      // after its padding
  uint16_t id = 0;
};

}  // namespace

std::optional<std::vector<uint8_t>> RemoveIptcLocation(std::span<const uint8_t> app13) {
  const size_t sig = kPhotoshopSignature.size();
  if (app13.size() < sig || std::memcmp(app13.data(), kPhotoshopSignature.data(), sig) != 0) {
    return std::nullopt;
  }
  std::vector<Resource> resources;
  size_t at = sig;
  while (at < app13.size()) {
    // NUL bytes after the last resource (padding some writers leave) are no resource.
    if (std::all_of(app13.begin() + static_cast<ptrdiff_t>(at), app13.end(),
                    [](uint8_t b) { return b == 0; })) {
      break;
    }
    Resource r;
    r.start = at;
    if (app13.size() - at < 4 + 2 + 2 || std::memcmp(app13.data() + at, "8BIM", 4) != 0) {
      return std::nullopt;
    }
    r.id = static_cast<uint16_t>(Be(app13, at + 4, 2));
    // The name: a length byte and its text, padded to an even size.
    size_t name = 1 + size_t{app13[at + 6]};
    name += name & 1;
    size_t p = at + 6 + name;
    if (p > app13.size() || app13.size() - p < 4) return std::nullopt;
    r.size = Be(app13, p, 4);
    r.data_at = p + 4;
    if (app13.size() - r.data_at < r.size) return std::nullopt;
    r.end = r.data_at + r.size;
    // The padding byte of the last resource is sometimes left out.
    if ((r.size & 1) && r.end < app13.size()) ++r.end;
    resources.push_back(r);
    at = r.end;
  }
  // Every resource is whole: now the datasets.
  std::vector<uint8_t> out(app13.begin(), app13.begin() + static_cast<ptrdiff_t>(sig));
  std::vector<std::optional<std::vector<uint8_t>>> filtered(resources.size());
  bool removed = false;
  for (size_t i = 0; i < resources.size(); ++i) {
    const Resource& r = resources[i];
    if (r.id != kIptcResource) continue;
    filtered[i] = FilterDatasets(app13.subspan(r.data_at, r.size), &removed);
    if (!filtered[i]) return std::nullopt;
  }
  if (!removed) return std::vector<uint8_t>(app13.begin(), app13.end());
  for (size_t i = 0; i < resources.size(); ++i) {
    const Resource& r = resources[i];
    if (r.id == kIptcDigestResource) continue;
    if (!filtered[i]) {
      out.insert(out.end(), app13.begin() + static_cast<ptrdiff_t>(r.start),
                 app13.begin() + static_cast<ptrdiff_t>(r.end));
      continue;
    }
    // Type, id and name as they were, then the new size and data, padded to an even size.
    const size_t size_at = r.data_at - 4;
    out.insert(out.end(), app13.begin() + static_cast<ptrdiff_t>(r.start),
               app13.begin() + static_cast<ptrdiff_t>(size_at));
    const std::vector<uint8_t>& data = *filtered[i];
    PutBe32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    if (data.size() & 1) out.push_back(0);
  }
  out.insert(out.end(), app13.begin() + static_cast<ptrdiff_t>(at), app13.end());  // padding
  return out;
}

}  // namespace tamo
