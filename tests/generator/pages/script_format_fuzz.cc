// Script templates are installation files a user may edit: any conversion sequence must be
// filled from the given values only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "generator/pages/script_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view format(reinterpret_cast<const char*>(data), size);
  std::array<tamo::ScriptValue, 3> values = {7LL, std::string_view("page.htm"), ','};
  std::string out = tamo::FormatScript(format, values);
  if (out.size() > size + 16) __builtin_trap();  // at most three short values are added
  return 0;
}
