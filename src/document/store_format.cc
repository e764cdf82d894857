/*
 * Converts named, typed byte values to line-based text and back. FormatStoreText joins name, type
 * and encoded value with single spaces; ParseStoreText cuts each line at its first two spaces and
 * undoes the encoding, dropping lines it can't read. The encoder and the decoder have to stay
 * mirror images, or saved values are lost at the next read. No state is kept between calls.
 */
#include "document/store_format.h"

#include <cstring>
#include <optional>
#include <unordered_map>

namespace tamo {

namespace {

std::string_view TypeName(StoreValueType type) {
  switch (type) {
    case StoreValueType::kBinary:
      return "binary";
    case StoreValueType::kText:
      return "text";
    case StoreValueType::kNumber:
      return "number";
  }
  return "binary";
}

// Compares against TypeName so that reading and writing share one spelling; a new type must also
// be added to this list, or its lines are skipped on reading.
std::optional<StoreValueType> TypeFromName(std::string_view name) {
  for (StoreValueType t :
       {StoreValueType::kBinary, StoreValueType::kText, StoreValueType::kNumber}) {
    if (name == TypeName(t)) return t;
  }
  return std::nullopt;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr char kHex[] = "0123456789abcdef";

std::string EncodeValue(const StoredValue& v) {
  std::string out;
  switch (v.type) {
    case StoreValueType::kBinary:
      for (uint8_t b : v.bytes) {
        out.push_back(kHex[b >> 4]);
        out.push_back(kHex[b & 15]);
      }
      break;
    case StoreValueType::kText:
      // Control bytes and '%' are escaped so that every value stays on its line.
      for (uint8_t b : v.bytes) {
        // A tab becomes %09, while bytes from 0x80 up pass unchanged, so UTF-8 text stays readable
        // in the file.
        if (b < 0x20 || b == '%' || b == 0x7F) {
          out.push_back('%');
          out.push_back(kHex[b >> 4]);
          out.push_back(kHex[b & 15]);
        } else {
          out.push_back(static_cast<char>(b));
        }
      }
      break;
    case StoreValueType::kNumber: {
      int32_t n;
      std::memcpy(&n, v.bytes.data(), 4);
      out = std::to_string(n);
      break;
    }
  }
  return out;
}

std::optional<std::vector<uint8_t>> DecodeValue(StoreValueType type, std::string_view text) {
  std::vector<uint8_t> out;
  switch (type) {
    case StoreValueType::kBinary:
      if (text.size() % 2) return std::nullopt;
      for (size_t i = 0; i < text.size(); i += 2) {
        int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(static_cast<uint8_t>(hi * 16 + lo));
      }
      return out;
    case StoreValueType::kText:
      for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\0') return std::nullopt;  // never written raw
        if (text[i] != '%') {
          out.push_back(static_cast<uint8_t>(text[i]));
          continue;
        }
        // Both hex digits must lie inside the text: in "ab%4" the sign is at index 2, and 2 + 2
        // reaches the size 4, so it is rejected.
        if (i + 2 >= text.size()) return std::nullopt;
        int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
        // %00 is refused like a raw NUL, so a decoded text never contains one.
        if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) return std::nullopt;
        out.push_back(static_cast<uint8_t>(hi * 16 + lo));
        i += 2;
      }
      return out;
    case StoreValueType::kNumber: {
      // Eleven characters are just enough for "-2147483648"; the limit also keeps n far inside the
      // int64_t range, which the range check after the loop relies on.
      if (text.empty() || text.size() > 11) return std::nullopt;
      int64_t n = 0;
      size_t i = text[0] == '-' ? 1 : 0;
      if (i == text.size()) return std::nullopt;
      for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        n = n * 10 + (text[i] - '0');
      }
      if (text[0] == '-') n = -n;
      if (n < INT32_MIN || n > INT32_MAX) return std::nullopt;
      int32_t v = static_cast<int32_t>(n);
      out.resize(4);
      std::memcpy(out.data(), &v, 4);
      return out;
    }
  }
  return std::nullopt;
}

}  // namespace

bool IsValidValueName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    if (c <= ' ' || c == 0x7F) return false;
  }
  return true;
}

std::vector<StoredValue> ParseStoreText(std::string_view text) {
  std::vector<StoredValue> values;
  std::unordered_map<std::string, size_t> index;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.empty() || line.front() == '#') continue;
    size_t sp1 = line.find(' ');
    if (sp1 == std::string_view::npos) continue;
    // The search stops at the second space, so the value may contain spaces itself; an empty value
    // still needs that space before it.
    size_t sp2 = line.find(' ', sp1 + 1);
    if (sp2 == std::string_view::npos) continue;
    std::string_view name = line.substr(0, sp1);
    auto type = TypeFromName(line.substr(sp1 + 1, sp2 - sp1 - 1));
    if (!IsValidValueName(name) || !type) continue;
    auto bytes = DecodeValue(*type, line.substr(sp2 + 1));
    if (!bytes) continue;
    StoredValue value{std::string(name), *type, std::move(*bytes)};
    // The index maps a name to its position, so a repeated name overwrites in place: lines a, b, a
    // give the order a, b with the last a's value. A repeat that fails to decode never gets here
    // and leaves the earlier value.
    auto [it, added] = index.try_emplace(value.name, values.size());
    if (added) {
      values.push_back(std::move(value));
    } else {
      values[it->second] = std::move(value);
    }
  }
  return values;
}

std::string FormatStoreText(const std::vector<StoredValue>& values) {
  std::string out = "# Tamo preferences: name type value\n";
  for (const StoredValue& v : values) {
    out += v.name;
    out += ' ';
    out += TypeName(v.type);
    out += ' ';
    out += EncodeValue(v);
    out += '\n';
  }
  return out;
}

}  // namespace tamo
