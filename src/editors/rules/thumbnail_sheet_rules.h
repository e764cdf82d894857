// The arithmetic of the thumbnail settings sheet, free of widgets: how each slider position maps
// to an effect value and back, which block of EffectSettings each control edits on the
// "Normal" and "Highlight" tabs, the box size edits and their spin steps, the resize mode list,
// the size text, the mouse hit classes of the preview canvas and the
// crop dragging. Plain functions on values; any thread.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "imaging/effects/effect_settings.h"

namespace tamo {

// The sheet's tabs.
enum class SheetTab : int { kNormal = 0, kHighlight = 1 };

// The sheet's sliders.
enum class SheetSlider : int {
  kShadowBlur,
  kShadowShift,
  kCornerRadius,
  kBorderWidth,
  kBrightness,
  kContrast,
  kHue,
  kQuality,
};
inline constexpr std::array<SheetSlider, 8> kSheetSliders = {
    SheetSlider::kShadowBlur,  SheetSlider::kShadowShift, SheetSlider::kCornerRadius,
    SheetSlider::kBorderWidth, SheetSlider::kBrightness,  SheetSlider::kContrast,
    SheetSlider::kHue,         SheetSlider::kQuality};

struct SliderRange {
  int minimum, maximum;
};
SliderRange SheetSliderRange(SheetSlider slider);

// True for the sliders whose value belongs to the state of the tab (brightness, contrast, hue);
// the others always edit the normal block.
bool IsPerStateSlider(SheetSlider slider);

// Stores the value of slider position `position` (clamped to the slider's range) in `s`: the
// highlighted block for per-state sliders on the "Highlight" tab, else the normal block.
void ApplySliderPosition(EffectSettings& s, SheetTab tab, SheetSlider slider, int position);
// The slider position that shows the stored value (nearest position, clamped to the range).
int SliderPositionOf(const EffectSettings& s, SheetTab tab, SheetSlider slider);
// The value label beside a slider at `position`: "%.1f" for the blur, "%.2f" for the contrast,
// the position itself for the hue, the value for the rest.
std::string SliderLabel(SheetSlider slider, int position);

// The four effect groups' enable boxes.
enum class SheetGroup : int { kShadow, kBorder, kLight, kMono };
// Light and Mono belong to the tab's state, Shadow and Border to the normal block.
bool GroupEnabled(const EffectSettings& s, SheetTab tab, SheetGroup group);
void SetGroupEnabled(EffectSettings& s, SheetTab tab, SheetGroup group, bool on);
// Which sliders a group's box enables.
std::array<SheetSlider, 2> GroupSliders(SheetGroup group);  // kMono repeats kHue

// The border colour of the tab's state; the background colour (normal block).
uint32_t BorderColorOf(const EffectSettings& s, SheetTab tab);
void SetBorderColor(EffectSettings& s, SheetTab tab, uint32_t color);
void SetBackgroundColor(EffectSettings& s, uint32_t color);

// "As Normal": the normal per-state values (light .. border colour) over the highlighted ones.
void CopyNormalToHighlighted(EffectSettings& s);

// Thumbnail box sides as typed: above `maximum` becomes `maximum`, 0 or less (or no number)
// keeps `stored`.
inline constexpr int kMaxBoxWidth = 300, kMaxBoxHeight = 200, kBoxSpinStep = 10;
int TypedBoxSide(std::string_view text, int maximum, int stored);
// One spin step (+1 up, -1 down) of kBoxSpinStep, kept within 1 .. maximum.
int SpinBoxSide(int value, int direction, int maximum);

// The resize mode list: the five modes, a separator and "Help...".
inline constexpr int kResizeSeparatorItem = 5, kResizeHelpItem = 6;
std::array<std::string_view, 7> ResizeModeItems();
struct ResizeChoice {
  int mode;        // the ResizeMode to store and show
  bool open_help;  // "Help..." was chosen
};
// Choosing the separator or "Help..." keeps the previous mode.
ResizeChoice ChooseResizeItem(int item, int previous_mode);

// "(%dx%d" with the trimmed size, then ", %d bytes)" when a byte count is known (>= 0), else ")".
std::string SizeText(int width, int height, int jpeg_bytes);

// What a preview canvas pixel shows, from its alpha byte.
enum class CanvasHit : int { kBackground, kPicture, kBorder };
CanvasHit HitFromAlpha(uint8_t alpha);

// Dragging the crop window over the preview. `movement` is the crop movement code (1 sideways,
// 2 up and down, 0 fixed); `cover` and `box` are the resized picture and the thumbnail box.
struct CropDrag {
  int movement = 0;
  int start_x = 0, start_y = 0;                // where the button went down
  int start_offset_x = 0, start_offset_y = 0;  // the picture's crop offsets then
  int cover_width = 0, cover_height = 0;
  int box_width = 0, box_height = 0;
};
struct CropOffsets {
  int x = 0, y = 0;
};
// The crop offsets for the mouse at (x, y): x = start offset + start x - x when the window moves
// sideways, y = start offset + y - start y when it moves up and down; the other offset stays.
// Each is held where the crop window stays inside the cover picture.
CropOffsets DragCropOffsets(const CropDrag& drag, int x, int y);
// The offsets that keep the window inside a cover of `cover` pixels over a box of `box`.
struct OffsetRange {
  int minimum, maximum;
};
OffsetRange CropOffsetRange(int cover, int box);

}  // namespace tamo
