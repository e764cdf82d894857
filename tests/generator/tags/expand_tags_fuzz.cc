// Templates are files anyone can hand us: the engine must copy or replace every byte without
// reading past the source, whatever the percent signs and spaces.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "generator/tags/expand.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static tamo::TagTable* table = [] {
    static tamo::TagTable t = tamo::TagTable::Main();
    t.ResetValues();
    t.Set(tamo::Tag::kImageName, "x.jpg");
    t.SetList(tamo::Tag::kCustom, 3, {"a", "b"});
    return &t;
  }();
  std::string_view src(reinterpret_cast<const char*>(data), size);
  std::string out = tamo::ExpandTags(src, *table, tamo::kMainTagCount);
  // Unknown text is copied, so nothing shrinks except where a known tag is replaced.
  if (src.find('%') == std::string_view::npos && out != src) __builtin_trap();
  return 0;
}
