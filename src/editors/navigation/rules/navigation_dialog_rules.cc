/*
 * Converts between what the navigation dialog shows and what the set-up record stores. SlidersOf
 * and CorrectionOf map the correction to and from slider positions, while CorrectionOfSetup and
 * StoreCorrection map it to and from the record's fields.
 */
#include "editors/navigation/rules/navigation_dialog_rules.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tamo {

int32_t BitsWithMode(int32_t bits, InapplicableButtonMode mode) {
  // The old choice is cleared first so that two choices cannot mix: 0x31 with spacers becomes
  // 0x21, then 0x27.
  bits &= ~kModeBits;
  switch (mode) {
    case kInapplicableHide:
      return bits | 0x02;
    case kInapplicableSpacers:
      return bits | 0x02 | 0x04;
    case kInapplicableLoop:
      return bits | 0x08;
    case kInapplicableShowAll:
      return bits | 0x10;
  }
  return bits;
}

int PlacementEntryOf(int32_t placement) {
  return placement >= kPlacementTop && placement <= kPlacementNone ? placement : kPlacementTop;
}

CorrectionSliders SlidersOf(const ColorCorrection& c) {
  return {SliderFromHue(c.hue), SliderFromSaturation(c.saturation_delta),
          SliderFromLightness(c.lightness)};
}

ColorCorrection CorrectionOf(const CorrectionSliders& s) {
  return {HueFromSlider(s.hue), SaturationFromSlider(s.saturation),
          LightnessFromSlider(s.lightness)};
}

ColorCorrection CorrectionOfSetup(const NavigationSetup& setup) {
  return {setup.hue, setup.saturation, static_cast<float>(setup.lightness * 0.001)};
}

void StoreCorrection(NavigationSetup* setup, const ColorCorrection& c) {
  setup->hue = c.hue;
  setup->saturation = c.saturation_delta;
  // Rounding matters because a float can lie just below its decimal value: 0.29f times 1000 is
  // slightly under 290 and would truncate to 289.
  setup->lightness = static_cast<int32_t>(std::lround(static_cast<double>(c.lightness) * 1000.0));
}

void SetButtonEnabled(NavigationSetup* setup, int slot, bool on) {
  if (slot < 0 || slot >= kNavigationButtonCount) return;
  setup->enabled[slot] = on ? 1 : 0;
  if (slot == kButtonPlay) setup->enabled[kButtonPause] = on ? 1 : 0;
  if (slot == kButtonPause) setup->enabled[kButtonPlay] = on ? 1 : 0;
}

bool IsGifPath(std::string_view path) {
  const size_t dot = path.rfind('.');
  // Four counts the dot and three letters, which also keeps ext[0] to ext[2] in range.
  if (dot == std::string_view::npos || path.size() - dot != 4) return false;
  std::string_view ext = path.substr(dot + 1);
  auto lower = [](char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch + 32) : ch; };
  return lower(ext[0]) == 'g' && lower(ext[1]) == 'i' && lower(ext[2]) == 'f';
}

void CopyToField(char* field, size_t size, std::string_view text) {
  if (size == 0) return;
  size_t n = std::min(text.size(), size - 1);
  // Step back over continuation bytes so that no character is cut in half.
  if (n < text.size()) {
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  }
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}

}  // namespace tamo
