#include "metadata/iptc_reader.h"

#include <algorithm>
#include <cstring>

namespace tamo {
namespace {

constexpr uint8_t kPhotoshopId[14] = {'P', 'h', 'o', 't', 'o', 's', 'h',
                                      'o', 'p', ' ', '3', '.', '0', 0};
constexpr uint8_t kIptcResource[6] = {'8', 'B', 'I', 'M', 0x04, 0x04};
constexpr size_t kDatasetHeader = 5;
constexpr size_t kMaxText = kIptcTextSize - 1;

// The kept record-2 datasets and their fields.
struct DatasetField {
  uint8_t dataset;
  IptcText IptcInfo::*field;
};
constexpr DatasetField kDatasets[kIptcFieldCount] = {
    {80, &IptcInfo::byline},
    {85, &IptcInfo::byline_title},
    {110, &IptcInfo::credits},
    {115, &IptcInfo::source},
    {122, &IptcInfo::caption_writer},
    {120, &IptcInfo::caption},
    {105, &IptcInfo::headline},
    {40, &IptcInfo::special_instructions},
    {5, &IptcInfo::object_name},
    {55, &IptcInfo::date_created},
    {90, &IptcInfo::city},
    {95, &IptcInfo::state},
    {101, &IptcInfo::country},
    {103, &IptcInfo::original_transmission_reference},
    {15, &IptcInfo::category},
    {116, &IptcInfo::copyright_notice},
};

IptcText* FieldFor(IptcInfo& iptc, uint8_t dataset) {
  for (const DatasetField& d : kDatasets) {
    if (d.dataset == dataset) return &(iptc.*d.field);
  }
  return nullptr;
}

// Copies the record-2 datasets of one IPTC resource; stops at the first dataset of another
// record.
void ReadDatasets(std::span<const uint8_t> resource, IptcInfo& iptc) {
  size_t pos = 0;
  while (pos + kDatasetHeader <= resource.size()) {
    const uint8_t* h = resource.data() + pos;
    if (h[0] != 0x1C || h[1] != 0x02) return;
    const size_t length = static_cast<size_t>(h[3] << 8 | h[4]);
    const size_t value_at = pos + kDatasetHeader;
    if (IptcText* field = FieldFor(iptc, h[2])) {
      const size_t n = std::min({length, kMaxText, resource.size() - value_at});
      std::memcpy(*field, resource.data() + value_at, n);
      (*field)[n] = '\0';
    }
    pos = value_at + length;
  }
}

}  // namespace

int ReadIptcSegment(std::span<const uint8_t> segment, IptcInfo& iptc) {
  iptc = IptcInfo{};
  if (segment.size() < 2) return -1;
  const std::span<const uint8_t> data = segment.subspan(2);
  if (data.size() < sizeof kPhotoshopId ||
      std::memcmp(data.data(), kPhotoshopId, sizeof kPhotoshopId) != 0) {
    return -1;
  }
  // The search is byte by byte, not bound to resource boundaries.
  size_t at = sizeof kPhotoshopId;
  for (;; ++at) {
    if (at + sizeof kIptcResource > data.size()) return -1;
    if (std::memcmp(data.data() + at, kIptcResource, sizeof kIptcResource) == 0) break;
  }
  size_t pos = at + sizeof kIptcResource;
  // A name of L bytes after its length byte, padded to an even total.
  if (pos < data.size()) pos += (static_cast<size_t>(data[pos]) + 2) & ~size_t{1};
  if (pos + 4 > data.size()) return 0;
  const size_t declared = static_cast<size_t>(data[pos + 2] << 8 | data[pos + 3]);  // low 16 bits
  pos += 4;
  ReadDatasets(data.subspan(pos, std::min(declared, data.size() - pos)), iptc);
  return 0;
}

}  // namespace tamo
