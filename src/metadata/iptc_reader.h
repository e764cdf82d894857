// The IPTC reader: finds the IPTC-NAA resource (0x0404) in the Photoshop image resources of one
// APP13 segment and copies the sixteen kept record-2 datasets into an IptcInfo as UTF-8, by the
// coded character set of the envelope record (1:90). Stateless; any thread.
#pragma once

#include <cstdint>
#include <span>

#include "metadata/metadata_records.h"

namespace tamo {

// `segment` is the whole APP13 segment, starting with its two-byte length field. Empties
// every field of `iptc`, then fills those found. Returns 0 when the segment holds an IPTC
// resource (even one without kept datasets), -1 when it does not. Never reads outside
// `segment`.
int ReadIptcSegment(std::span<const uint8_t> segment, IptcInfo& iptc);

}  // namespace tamo
