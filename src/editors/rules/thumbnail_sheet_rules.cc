/*
 * Converts between what the sheet's controls hold and the effect settings, keeping no state of its
 * own. Slider positions are clamped, mapped to stored values and mapped back; groups and colors
 * are read and written in the normal or the highlighted block; typed sizes, menu choices and crop
 * drags become values within their limits. Setters change only the settings object passed in.
 */
#include "editors/rules/thumbnail_sheet_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace tamo {

namespace {

int Clamp(int v, SliderRange r) { return std::clamp(v, r.minimum, r.maximum); }

// Picks the highlighted block only for a per-state value on the Highlight tab; shared values live
// in the normal block whichever tab is open.
EffectValues& Block(EffectSettings& s, SheetTab tab, bool per_state) {
  return per_state && tab == SheetTab::kHighlight ? s.highlighted : s.normal;
}
const EffectValues& Block(const EffectSettings& s, SheetTab tab, bool per_state) {
  return per_state && tab == SheetTab::kHighlight ? s.highlighted : s.normal;
}

int Nearest(double v) { return static_cast<int>(std::lround(v)); }

}  // namespace

// Limits are in slider steps, not stored units: blur's 110 is 100 tenths plus 10 whole steps, up
// to 20.0, and shift's 80 spans -40 to 40.
SliderRange SheetSliderRange(SheetSlider slider) {
  switch (slider) {
    case SheetSlider::kShadowBlur:
      return {0, 110};
    case SheetSlider::kShadowShift:
      return {0, 80};
    case SheetSlider::kCornerRadius:
      return {0, 200};
    case SheetSlider::kBorderWidth:
      return {0, 50};
    case SheetSlider::kBrightness:
    case SheetSlider::kContrast:
    case SheetSlider::kHue:
    case SheetSlider::kQuality:
      return {0, 100};
  }
  return {0, 100};
}

bool IsPerStateSlider(SheetSlider slider) {
  return slider == SheetSlider::kBrightness || slider == SheetSlider::kContrast ||
         slider == SheetSlider::kHue;
}

void ApplySliderPosition(EffectSettings& s, SheetTab tab, SheetSlider slider, int position) {
  const int p = Clamp(position, SheetSliderRange(slider));
  EffectValues& b = Block(s, tab, IsPerStateSlider(slider));
  switch (slider) {
    case SheetSlider::kShadowBlur:
      // Tenths up to 10, whole steps above.
      b.blur_level = p <= 100 ? static_cast<float>(p * 0.1) : static_cast<float>(p - 100 + 10);
      break;
    case SheetSlider::kShadowShift:
      b.shadow_shift = p - 40;
      break;
    case SheetSlider::kCornerRadius:
      b.corner_radius = p;
      break;
    case SheetSlider::kBorderWidth:
      b.border_width = p;
      break;
    case SheetSlider::kBrightness:
      b.brightness = p - 50;
      break;
    // The two slopes meet at 1.0: position 25 gives 0.5, 50 gives 1.0, 75 gives 3.0 and 100 gives
    // 5.0.
    case SheetSlider::kContrast:
      // Fine steps below 1.0, coarse ones up to 5.0.
      b.contrast = p <= 50 ? static_cast<float>(p * 0.02) : static_cast<float>((p - 50) * 0.08 + 1);
      break;
    case SheetSlider::kHue:
      b.mono_hue = p * 36 / 10;
      break;
    case SheetSlider::kQuality:
      s.jpeg_quality = p;
      break;
  }
}

// Undoes ApplySliderPosition(): a stored blur of 15 gives 15 - 10 + 100 = 105. Values that no
// position produces go to a near position or to the end of the range.
int SliderPositionOf(const EffectSettings& s, SheetTab tab, SheetSlider slider) {
  const EffectValues& b = Block(s, tab, IsPerStateSlider(slider));
  int p = 0;
  switch (slider) {
    case SheetSlider::kShadowBlur: {
      // lround() has no usable result for NaN or infinity, so such a value counts as 0.
      const double v = std::isfinite(b.blur_level) ? b.blur_level : 0.0;
      p = v <= 10.0 ? Nearest(v * 10) : Nearest(v) - 10 + 100;
      break;
    }
    case SheetSlider::kShadowShift:
      // Bounded before the addition so that an extreme stored integer cannot overflow; the final
      // clamp sets the real range.
      p = std::clamp(b.shadow_shift, -1000, 1000) + 40;
      break;
    case SheetSlider::kCornerRadius:
      p = b.corner_radius;
      break;
    case SheetSlider::kBorderWidth:
      p = b.border_width;
      break;
    case SheetSlider::kBrightness:
      p = std::clamp(b.brightness, -1000, 1000) + 50;
      break;
    case SheetSlider::kContrast: {
      const double c = std::isfinite(b.contrast) ? b.contrast : 1.0;
      p = c <= 1.0 ? Nearest(c / 0.02) : Nearest((c - 1) / 0.08) + 50;
      break;
    }
    case SheetSlider::kHue:
      // Adding half of 36 rounds to nearest and makes up for the truncation when the hue was
      // stored: position 33 is stored as 118, and 1198 / 36 gives 33 again, where plain division
      // would give 32.
      p = (std::clamp(b.mono_hue, 0, 360) * 10 + 18) / 36;
      break;
    case SheetSlider::kQuality:
      p = s.jpeg_quality;
      break;
  }
  return Clamp(p, SheetSliderRange(slider));
}

// Runs the position through a scratch settings object, so the text shows the value that would be
// stored: contrast at 75 reads 3.00.
std::string SliderLabel(SheetSlider slider, int position) {
  EffectSettings s{};
  ApplySliderPosition(s, SheetTab::kNormal, slider, position);
  char text[32];
  switch (slider) {
    case SheetSlider::kShadowBlur:
      std::snprintf(text, sizeof text, "%.1f", static_cast<double>(s.normal.blur_level));
      break;
    case SheetSlider::kContrast:
      std::snprintf(text, sizeof text, "%.2f", static_cast<double>(s.normal.contrast));
      break;
    case SheetSlider::kShadowShift:
      std::snprintf(text, sizeof text, "%d", s.normal.shadow_shift);
      break;
    case SheetSlider::kBrightness:
      std::snprintf(text, sizeof text, "%d", s.normal.brightness);
      break;
    default:  // radius, border width, quality and hue show the position
      std::snprintf(text, sizeof text, "%d", Clamp(position, SheetSliderRange(slider)));
      break;
  }
  return text;
}

bool GroupEnabled(const EffectSettings& s, SheetTab tab, SheetGroup group) {
  switch (group) {
    case SheetGroup::kShadow:
      return s.normal.shadow_enabled != 0;
    case SheetGroup::kBorder:
      return s.normal.border_enabled != 0;
    case SheetGroup::kLight:
      return Block(s, tab, true).light_enabled != 0;
    case SheetGroup::kMono:
      return Block(s, tab, true).mono_enabled != 0;
  }
  return false;
}

void SetGroupEnabled(EffectSettings& s, SheetTab tab, SheetGroup group, bool on) {
  switch (group) {
    case SheetGroup::kShadow:
      s.normal.shadow_enabled = on;
      break;
    case SheetGroup::kBorder:
      s.normal.border_enabled = on;
      break;
    case SheetGroup::kLight:
      Block(s, tab, true).light_enabled = on;
      break;
    case SheetGroup::kMono:
      Block(s, tab, true).mono_enabled = on;
      break;
  }
}

std::array<SheetSlider, 2> GroupSliders(SheetGroup group) {
  switch (group) {
    case SheetGroup::kShadow:
      return {SheetSlider::kShadowBlur, SheetSlider::kShadowShift};
    case SheetGroup::kBorder:
      return {SheetSlider::kCornerRadius, SheetSlider::kBorderWidth};
    case SheetGroup::kLight:
      return {SheetSlider::kBrightness, SheetSlider::kContrast};
    // Mono has a single slider, repeated to fill the pair; a caller walking both entries meets it
    // twice.
    case SheetGroup::kMono:
      return {SheetSlider::kHue, SheetSlider::kHue};
  }
  return {SheetSlider::kHue, SheetSlider::kHue};
}

uint32_t BorderColorOf(const EffectSettings& s, SheetTab tab) {
  return Block(s, tab, true).border_color;
}

void SetBorderColor(EffectSettings& s, SheetTab tab, uint32_t color) {
  Block(s, tab, true).border_color = color;
}

void SetBackgroundColor(EffectSettings& s, uint32_t color) { s.normal.background_color = color; }

// Copies just the leading kPerStateBytes of the block, so per-state fields have to stay at its
// front; whatever lies beyond keeps its value.
void CopyNormalToHighlighted(EffectSettings& s) {
  std::memcpy(&s.highlighted, &s.normal, kPerStateBytes);
}

// Reads the leading digits, so "120px" gives 120. Empty, non-numeric, zero or negative text keeps
// the stored side, and too large a number becomes the maximum.
int TypedBoxSide(std::string_view text, int maximum, int stored) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  long long v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec == std::errc::result_out_of_range) return text.front() == '-' ? stored : maximum;
  if (ec != std::errc() || end == text.data()) return stored;
  if (v <= 0) return stored;
  return v > maximum ? maximum : static_cast<int>(v);
}

// Direction 0 counts as up. The maximum must be at least 1, or std::clamp has no valid range.
int SpinBoxSide(int value, int direction, int maximum) {
  return std::clamp(value + (direction >= 0 ? kBoxSpinStep : -kBoxSpinStep), 1, maximum);
}

// The order matters: ChooseResizeItem() returns an item's index as the mode.
std::array<std::string_view, 7> ResizeModeItems() {
  return {"Resize - Fixed Width",
          "Resize - Fixed Height",
          "Resize - Best Fit",
          "Resize - Best Fit & Fill",
          "Resize - Crop",
          "---------------------",
          "Help..."};
}

ResizeChoice ChooseResizeItem(int item, int previous_mode) {
  if (item >= 0 && item < kResizeSeparatorItem) return {item, false};
  return {previous_mode, item == kResizeHelpItem};
}

std::string SizeText(int width, int height, int jpeg_bytes) {
  char text[64];
  if (jpeg_bytes >= 0) {
    std::snprintf(text, sizeof text, "(%dx%d, %d bytes)", width, height, jpeg_bytes);
  } else {
    std::snprintf(text, sizeof text, "(%dx%d)", width, height);
  }
  return text;
}

CanvasHit HitFromAlpha(uint8_t alpha) {
  if (alpha == 255) return CanvasHit::kPicture;
  if (alpha == 254) return CanvasHit::kBorder;
  return CanvasHit::kBackground;
}

// An odd remainder goes to the positive side: cover 305 and box 300 leave 5, giving -2 to 3. A
// cover no larger than the box gives 0 to 0.
OffsetRange CropOffsetRange(int cover, int box) {
  const int slack = std::max(cover - box, 0);
  return {-(slack / 2), slack - slack / 2};
}

// Works from the drag's start, not the last move, so overshoot past a limit does not build up. The
// signs differ by axis: moving x up lowers the offset, moving y up raises it. With cover 500, box
// 300 and start offset 0, going from x 50 to 200 gives -150, clamped to -100.
CropOffsets DragCropOffsets(const CropDrag& d, int x, int y) {
  CropOffsets o{d.start_offset_x, d.start_offset_y};
  if (d.movement == 1) {
    const OffsetRange r = CropOffsetRange(d.cover_width, d.box_width);
    o.x = std::clamp(d.start_offset_x + d.start_x - x, r.minimum, r.maximum);
  } else if (d.movement == 2) {
    const OffsetRange r = CropOffsetRange(d.cover_height, d.box_height);
    o.y = std::clamp(d.start_offset_y + y - d.start_y, r.minimum, r.maximum);
  }
  return o;
}

}  // namespace tamo
