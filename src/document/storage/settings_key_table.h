// The rows of the settings key table: where each named setting lives in the stored records
// and what values it takes. Internal to the key table (settings_keys.cc); constant data, any
// thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace tamo::keys {

// The record a row's offset is counted in.
enum class Rec : uint8_t {
  kLayout,      // GalleryLayout
  kImage,       // ImageSettings
  kNavigation,  // NavigationSetup (layout.nav.* or image.nav.*)
  kButton,      // one NavigationSetup button slot (offsets of slot 0; stride per row)
  kEffects,     // EffectSettings
  kAdvanced,    // AdvancedSettings
  kPrefs,       // Preferences
  kFtp,         // FtpSettings
  kOverlay,     // OverlayObject
  kDocument,    // values of the document itself (title, output folder, ...)
  kExtension,   // ExtensionSettings (the files' extension block)
};

enum class Kind : uint8_t {
  kInt,        // little-endian integer of `size` bytes, `min`..`max`
  kFloat,      // float, `min`..`max`
  kSwitch,     // int32, 0 off, non-zero on; shown 0|1
  kBit,        // bit `mask` of an int32; shown 0|1 (`inverted`: set means off)
  kColor,      // colour value 0x00BBGGRR, shown #RRGGBB
  kHtmlColor,  // "#RRGGBB" text field of `size` bytes (`empty_ok`: may be empty)
  kText,       // text field of `size` bytes
  kChoice,     // int of `size` bytes, one of `choices`
  kSpecial,    // handled by name in settings_keys.cc
};

enum class Special : uint8_t {
  kNone,
  kTitle,          // the full gallery title
  kOutputFolder,   // the output folder box
  kCustomTexts,    // CustomTextCount
  kBackground,     // layout and effects background colour, kept equal
  kInapplicable,   // navigation bits 1-3
  kFontSize,       // overlay font: character height in pixels (stored negative)
  kFontBold,       // overlay font weight 700 / 400
  kFontAntialias,  // overlay font quality 4 / 1
  kOverlayCount,   // number of overlays
};

struct Choice {
  std::string_view name;
  int32_t value;
};

struct Row {
  std::string_view name;
  Rec rec;
  Kind kind;
  uint16_t offset = 0;
  uint16_t size = 4;
  int32_t min = 0;
  int32_t max = 0;
  std::span<const Choice> choices = {};
  Special special = Special::kNone;
  uint32_t mask = 0;
  bool is_signed = true;
  bool empty_ok = false;
  bool inverted = false;
  uint16_t stride = 0;  // kButton rows: bytes between slots
  std::string_view meaning = {};
};

// Keys "layout.*", "image.*", "effects.*", "advanced.*", "slideshow.*", "preferences.*",
// "ftp.*", "workspace.*"; rows of Rec::kNavigation stand for both navigation set-ups.
std::span<const Row> TopRows();
// Rows below "layout.nav." and "image.nav." (the set-up's own fields).
std::span<const Row> NavigationRows();
// Rows below "layout.nav.<button>." and "image.nav.<button>.".
std::span<const Row> ButtonRows();
// Rows below "overlay.N.".
std::span<const Row> OverlayRows();
// "overlay.count".
const Row& OverlayCountRow();

// A stored little-endian integer of `size` bytes (1, 2 or 4), and its write-back (the low
// `size` bytes of `value`).
int64_t ReadInt(const uint8_t* p, int size, bool is_signed);
void WriteInt(uint8_t* p, int size, int64_t value);

}  // namespace tamo::keys
