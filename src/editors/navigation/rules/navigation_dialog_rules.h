// The rules of the navigation buttons dialog that need no widget: the "Unused Buttons:" choice
// and its flag bits, the placement entries, the correction panel's slider positions, the
// correction as the set-up record stores it, the paired play and pause enables and the text
// fields. Plain functions on values; any thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "document/navigation_setup.h"
#include "imaging/buttons/color_correction.h"

namespace tamo {

// The entries of "Unused Buttons:", in list order (the index is the InapplicableButtonMode).
inline constexpr std::array<std::string_view, 4> kUnusedButtonsEntries = {
    "Hide", "Put Spacers", "Loop prev/next", "Show All"};

// Bits 1-4 of the flag word carry the choice; bit 0 ("Text only") and higher bits are kept.
inline constexpr int32_t kModeBits = 0x1E;
int32_t BitsWithMode(int32_t bits, InapplicableButtonMode mode);

// The entries of the placement drop-down, in the order of the placement values 0-4.
inline constexpr std::array<std::string_view, 5> kPlacementEntries = {
    "Top       ", "Bottom    ", "Top and bottom", "Around", "None"};
// A stored placement outside 0-4 shows as "Top".
int PlacementEntryOf(int32_t placement);

// Positions of the hue (0-101), saturation and lightness (0-100) sliders.
struct CorrectionSliders {
  int hue = 0;
  int saturation = 0;
  int lightness = 0;
  friend bool operator==(const CorrectionSliders&, const CorrectionSliders&) = default;
};
CorrectionSliders SlidersOf(const ColorCorrection& c);
ColorCorrection CorrectionOf(const CorrectionSliders& s);

// The correction as the record keeps it: lightness in thousandths, rounded.
ColorCorrection CorrectionOfSetup(const NavigationSetup& setup);
void StoreCorrection(NavigationSetup* setup, const ColorCorrection& c);

// Sets button `slot`'s enable; play and pause always follow each other.
void SetButtonEnabled(NavigationSetup* setup, int slot, bool on);

// A GIF by its name: the part after the last "." is "gif" in any letter case.
bool IsGifPath(std::string_view path);

// Longest texts the dialog takes, in characters.
inline constexpr int kButtonTextLimit = 128;
inline constexpr int kHomePageLimit = 255;

// Copies UTF-8 `text` into a NUL-terminated field of `size` bytes, cut at a character boundary
// when it does not fit.
void CopyToField(char* field, size_t size, std::string_view text);

}  // namespace tamo
