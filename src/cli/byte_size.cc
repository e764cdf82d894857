/*
 * Reads a size in one pass: whole digits, fraction, then unit, multiplied together at the end.
 */
#include "cli/byte_size.h"

#include <cctype>
#include <cmath>
#include <string>

namespace tamo::cli {

std::optional<uint64_t> ParseByteSize(std::string_view text) {
  size_t i = 0;
  uint64_t whole = 0;
  bool digits = false;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
    // Leaves room for any next digit; without it the unsigned value would wrap round to a small
    // size.
    if (whole > (UINT64_MAX - 9) / 10) return std::nullopt;
    whole = whole * 10 + static_cast<uint64_t>(text[i++] - '0');
    digits = true;
  }
  double fraction = 0, scale = 0.1;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      fraction += (text[i++] - '0') * scale;
      scale /= 10;
      digits = true;
    }
  }
  if (!digits) return std::nullopt;
  std::string_view unit = text.substr(i);
  int power = 0;
  if (!unit.empty()) {
    const std::string_view kUnits = "KMGT";
    size_t at = kUnits.find(static_cast<char>(std::toupper(static_cast<unsigned char>(unit[0]))));
    if (at == std::string_view::npos) return std::nullopt;
    // The place in "KMGT" gives the power: "1.5G" has G at 2, so 1.5 * 1024^3 = 1610612736.
    power = static_cast<int>(at) + 1;
    unit.remove_prefix(1);
    // Only the first letter may be in either case: "4gB" passes, "4gb" does not.
    if (unit != "" && unit != "B" && unit != "iB") return std::nullopt;
  }
  const long double bytes = (static_cast<long double>(whole) + fraction) * std::pow(1024.0L, power);
  // The upper bound is 2^64; converting anything from there up to uint64_t would be undefined.
  if (bytes < 1 || bytes >= 18446744073709551616.0L) return std::nullopt;
  return static_cast<uint64_t>(bytes);
}

}  // namespace tamo::cli
