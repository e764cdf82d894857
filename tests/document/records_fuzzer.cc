// Feeds outside bytes to the record copy-ins of every format version and to the preferences
// store reader: none may crash, read past its input or leave a text field unterminated.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "document/advanced_settings.h"
#include "document/gallery_layout.h"
#include "document/store_format.h"

namespace {

template <size_t N>
void CheckTerminated(const char (&field)[N]) {
  if (std::memchr(field, '\0', N) == nullptr) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  constexpr std::string_view kInstall = "/opt/tamo";
  for (int version = 1; version <= 5; ++version) {
    tamo::GalleryLayout layout{};
    (void)tamo::CopyInGalleryLayout(bytes, version, kInstall, &layout);
    CheckTerminated(layout.title);
    for (const auto& text : layout.navigation.text) CheckTerminated(text);
  }
  tamo::AdvancedSettings advanced{};
  if (tamo::CopyInAdvancedSettings(bytes, kInstall, &advanced).ok()) {
    CheckTerminated(advanced.home_page);
    tamo::AdvancedSettings build = tamo::CopyAdvancedSettingsForBuild(advanced);
    for (const auto& t : build.text_templates) CheckTerminated(t.font_size);
  }
  auto values = tamo::ParseStoreText(std::string_view(reinterpret_cast<const char*>(data), size));
  // What was read writes back and reads again to the same values.
  auto again = tamo::ParseStoreText(tamo::FormatStoreText(values));
  if (again.size() != values.size()) __builtin_trap();
  for (size_t i = 0; i < values.size(); ++i) {
    if (again[i].bytes != values[i].bytes || again[i].name != values[i].name) __builtin_trap();
  }
  return 0;
}
