// Removes where a picture was taken from the IPTC datasets of a JPEG's APP13 block (the
// Photoshop image resources after "Photoshop 3.0\0", IPTC in resource 0x0404): city,
// sub-location, province or state, country code and country name. The block is parsed whole,
// every resource and every dataset, before anything changes; all other datasets and resources
// stay byte for byte, except the IPTC digest (resource 0x0425), which would no longer match and
// goes when a dataset went. Plain functions; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tamo {

inline constexpr std::string_view kPhotoshopSignature{"Photoshop 3.0\0", 14};

// The APP13 data (signature included) without the location datasets, the same bytes when it
// has none; nothing when the block does not parse whole.
std::optional<std::vector<uint8_t>> RemoveIptcLocation(std::span<const uint8_t> app13);

}  // namespace tamo
