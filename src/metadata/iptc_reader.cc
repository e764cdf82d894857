#include "metadata/iptc_reader.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "metadata/iptc_text.h"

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

constexpr uint8_t kEnvelopeRecord = 1;
constexpr uint8_t kApplicationRecord = 2;
constexpr uint8_t kCodedCharacterSet = 90;
// An extended length gives the byte count of its own length; more than this cannot be a size.
constexpr size_t kMaxLengthBytes = 8;

// Copies the kept record-2 datasets of one IPTC resource as they are stored, and returns the
// coded character set of the envelope record (empty when it names none). Stops at a dataset of
// a later record or one whose length cannot be read.
std::string ReadDatasets(std::span<const uint8_t> resource, IptcInfo& iptc) {
  std::string character_set;
  size_t pos = 0;
  while (pos + kDatasetHeader <= resource.size()) {
    const uint8_t* h = resource.data() + pos;
    if (h[0] != 0x1C || (h[1] != kEnvelopeRecord && h[1] != kApplicationRecord)) break;
    size_t value_at = pos + kDatasetHeader;
    uint64_t length = static_cast<uint64_t>(h[3] << 8 | h[4]);
    if (length & 0x8000) {
      // Extended form: the low 15 bits count the bytes of the big-endian length that follows.
      const size_t count = static_cast<size_t>(length & 0x7FFF);
      if (count == 0 || count > kMaxLengthBytes || count > resource.size() - value_at) break;
      length = 0;
      for (size_t i = 0; i < count; ++i) length = length << 8 | resource[value_at + i];
      value_at += count;
    }
    const size_t left = resource.size() - value_at;
    const size_t stored = static_cast<size_t>(std::min<uint64_t>(length, left));
    const auto value = resource.subspan(value_at, stored);
    if (h[1] == kEnvelopeRecord) {
      if (h[2] == kCodedCharacterSet) character_set.assign(value.begin(), value.end());
    } else if (IptcText* field = FieldFor(iptc, h[2])) {
      const size_t n = std::min(stored, kMaxText);
      std::memcpy(*field, value.data(), n);
      (*field)[n] = '\0';
    }
    if (length >= left) break;
    pos = value_at + static_cast<size_t>(length);
  }
  return character_set;
}

// Turns every field into UTF-8 by the record's character set, cut to the field's limit at a
// character boundary.
void ConvertFields(IptcInfo& iptc, std::string_view character_set) {
  const bool utf8 = IsUtf8CharacterSet(character_set);
  for (IptcText IptcInfo::*f : kIptcFields) {
    IptcText& field = iptc.*f;
    const std::string_view raw = FieldText(field);
    const std::string text = utf8 ? std::string(raw) : Latin1ToUtf8(raw);
    const size_t n = Utf8PrefixLength(text, kMaxText);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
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
  const std::string character_set =
      ReadDatasets(data.subspan(pos, std::min(declared, data.size() - pos)), iptc);
  ConvertFields(iptc, character_set);
  return 0;
}

}  // namespace tamo
