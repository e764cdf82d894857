// Fuzzes the XMP packet parser, its writer and the rewriter of kept packets. What the writer
// makes parses again and is written back the same; a rewrite leaves no property it removes, and
// rewriting its result changes nothing more.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "imaging/photo/xmp_packet.h"
#include "imaging/photo/xmp_rewrite.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

bool HoldsPrivate(const tamo::xmp::Node& n) {
  if (n.kind != tamo::xmp::Node::Kind::kElement) return false;
  if (tamo::IsPrivateXmpProperty(n.name.uri, n.name.local)) return true;
  for (const tamo::xmp::Attribute& a : n.attributes) {
    if (tamo::IsPrivateXmpProperty(a.name.uri, a.name.local)) return true;
  }
  for (const tamo::xmp::Node& c : n.children) {
    if (HoldsPrivate(c)) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (auto tree = tamo::xmp::Parse(input)) {
    const std::string written = tamo::xmp::Write(*tree);
    auto again = tamo::xmp::Parse(written);
    Check(again.has_value());
    Check(tamo::xmp::Write(*again) == written);
  }
  for (int bits = 1; bits < 4; ++bits) {
    tamo::XmpChanges changes;
    changes.remove_private = bits & 1;
    changes.orientation_upright = bits & 2;
    auto r = tamo::RewriteXmp(input, changes);
    if (!r || !r->changed) continue;
    auto tree = tamo::xmp::Parse(r->packet);
    Check(tree.has_value());
    if (changes.remove_private) Check(!HoldsPrivate(tree->root));
    auto twice = tamo::RewriteXmp(r->packet, changes);
    Check(twice.has_value() && !twice->changed);
  }
  return 0;
}
