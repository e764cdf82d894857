// Sizes of memory typed on the command line: "4G", "512M", "1.5GiB", "800000".
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tamo::cli {

// A number of bytes, optionally with a fraction and one of the suffixes K, M, G, T (powers of
// 1024, optionally followed by "iB" or "B"); nothing when the text is not such a size, is 0,
// or does not fit in 64 bits.
std::optional<uint64_t> ParseByteSize(std::string_view text);

}  // namespace tamo::cli
