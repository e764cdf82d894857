/*
 * Writes and reads the extension block, driven in both directions by kExtensionKeys: each row ties
 * an entry name to a field and its two defaults. The reader starts from the caller's base values
 * and overwrites those the block names, so an entry that is absent or skipped leaves its base
 * value. Damaged framing rejects the whole block, while an unfit value costs only that entry.
 */
#include "document/storage/extension_settings.h"

#include <cstring>

#include "document/storage/byte_stream.h"

namespace tamo {
namespace {

// Bounds on what a block may claim, checked before the claimed bytes are read, so a damaged length
// is refused early.
constexpr uint32_t kMaxEntries = 1024;
constexpr uint16_t kMaxNameBytes = 128;
constexpr uint32_t kMaxValueBytes = 1 << 16;

ExtensionSettings WithValues(bool fresh) {
  ExtensionSettings s;
  for (const ExtensionKey& k : kExtensionKeys) s.*k.field = fresh ? k.new_value : k.old_value;
  return s;
}

}  // namespace

ExtensionSettings NewExtensionSettings() { return WithValues(true); }
ExtensionSettings OldExtensionSettings() { return WithValues(false); }

std::vector<uint8_t> ExtensionBlockBytes(const ExtensionSettings& settings) {
  ByteWriter out;
  out.Raw(kExtensionMagic, sizeof kExtensionMagic);
  out.U8(kExtensionBlockVersion);
  out.U32(static_cast<uint32_t>(std::size(kExtensionKeys)));
  for (const ExtensionKey& k : kExtensionKeys) {
    const uint16_t name_length = static_cast<uint16_t>(k.name.size());
    out.Raw(&name_length, 2);
    out.Raw(k.name.data(), k.name.size());
    // The value length precedes each value, so a reader can step over names it does not know. The
    // entry "image.hidpi" takes 2 + 11 + 4 + 4 = 21 bytes.
    out.U32(4);
    out.I32(settings.*k.field);
  }
  return std::move(out.bytes());
}

bool StartsExtensionBlock(std::span<const uint8_t> bytes) {
  return bytes.size() >= sizeof kExtensionMagic &&
         std::memcmp(bytes.data(), kExtensionMagic, sizeof kExtensionMagic) == 0;
}

std::optional<ExtensionBlockRead> ReadExtensionBlock(std::span<const uint8_t> bytes,
                                                     const ExtensionSettings& base) {
  if (!StartsExtensionBlock(bytes)) return std::nullopt;
  ByteReader in(bytes.subspan(sizeof kExtensionMagic));
  auto version = in.U8();
  // A missing version also leaves the count empty, so the one test below covers both.
  auto count = version ? in.U32() : std::nullopt;
  if (!count || *count > kMaxEntries) return std::nullopt;
  ExtensionBlockRead read;
  read.settings = base;
  for (uint32_t i = 0; i < *count; ++i) {
    auto length_bytes = in.Bytes(2);
    if (!length_bytes) return std::nullopt;
    uint16_t name_length;
    std::memcpy(&name_length, length_bytes->data(), 2);
    if (name_length == 0 || name_length > kMaxNameBytes) return std::nullopt;
    auto name_bytes = in.Bytes(name_length);
    if (!name_bytes) return std::nullopt;
    std::string name(reinterpret_cast<const char*>(name_bytes->data()), name_bytes->size());
    auto value_length = in.U32();
    if (!value_length || *value_length > kMaxValueBytes) return std::nullopt;
    auto value = in.Bytes(*value_length);
    if (!value) return std::nullopt;
    // A later block version may add entries of its own; the ones named here keep their form.
    const ExtensionKey* key = nullptr;
    for (const ExtensionKey& k : kExtensionKeys) {
      if (k.name == name) key = &k;
    }
    if (!key) continue;
    if (value->size() != 4) {
      read.warnings.push_back("setting " + name + " of " + std::to_string(value->size()) +
                              " bytes skipped");
      continue;
    }
    int32_t v;
    std::memcpy(&v, value->data(), 4);
    // A name that occurs twice keeps its later value. The number is stored without a range check.
    read.settings.*key->field = v;
  }
  // The reader began after the magic, so its position leaves those bytes out and they are added
  // back.
  read.size = sizeof kExtensionMagic + static_cast<size_t>(in.position());
  return read;
}

}  // namespace tamo
