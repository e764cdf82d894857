// Feeds arbitrary bytes to the template editor's text decoding: an untouched text is written
// back byte for byte, and a tag inserted anywhere lands between the bytes around it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editors/templates/rules/template_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t pick = data[0];
  std::vector<uint8_t> bytes(data + 1, data + size);
  const tamo::LoadedTemplate t = tamo::DecodeTemplate(bytes);
  if (t.offsets.size() != t.text.size() + 1) __builtin_trap();
  if (tamo::EncodeTemplate(t, t.text) != bytes) __builtin_trap();

  // A character start of the text, chosen by the first byte.
  size_t at = t.text.empty() ? 0 : pick * t.text.size() / 255;
  while (at < t.text.size() && (static_cast<uint8_t>(t.text[at]) & 0xC0) == 0x80) ++at;
  constexpr std::string_view kTag = " %tamoCurImage% ";
  std::string edited = t.text;
  edited.insert(at, kTag);
  const std::vector<uint8_t> out = tamo::EncodeTemplate(t, edited);
  std::vector<uint8_t> expected(bytes.begin(), bytes.begin() + static_cast<long>(t.offsets[at]));
  expected.insert(expected.end(), kTag.begin(), kTag.end());
  expected.insert(expected.end(), bytes.begin() + static_cast<long>(t.offsets[at]), bytes.end());
  if (out != expected) __builtin_trap();
  if (tamo::DecodeTemplateAs(out, t.encoding).text != edited) __builtin_trap();
  return 0;
}
