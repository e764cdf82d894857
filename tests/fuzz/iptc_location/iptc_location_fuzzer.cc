// Fuzzes the remover of IPTC location datasets over a Photoshop APP13 block (the input, with the
// signature put in front when it lacks one). What it returns is never longer than what it was
// given, and has no location left to remove.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "imaging/photo/iptc_location.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void Fuzz(const std::vector<uint8_t>& block) {
  auto out = tamo::RemoveIptcLocation(block);
  if (!out) return;
  Check(out->size() <= block.size());
  auto again = tamo::RemoveIptcLocation(*out);
  Check(again.has_value() && *again == *out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> block(data, data + size);
  const std::string_view sig = tamo::kPhotoshopSignature;
  if (size < sig.size() || std::memcmp(data, sig.data(), sig.size()) != 0) {
    block.insert(block.begin(), sig.begin(), sig.end());
  }
  Fuzz(block);
  return 0;
}
