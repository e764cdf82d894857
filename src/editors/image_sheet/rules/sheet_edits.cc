/*
 * Holds the sheet's edit rules as functions without state of their own: some write an accepted
 * edit into the settings they are given, others clamp a number or say which controls are enabled.
 * ApplySizeEdits reports what it did so that the caller knows whether to restore the edits or
 * remake the preview.
 */
#include "editors/image_sheet/rules/sheet_edits.h"

#include <algorithm>

#include "document/advanced_settings.h"

namespace tamo {

SizeEditResult ApplySizeEdits(ImageSettings& settings, int width, int height) {
  // Tested before anything is written, so one side that is too small also keeps the other from
  // being stored.
  if (width < kMinImageSide || height < kMinImageSide) return SizeEditResult::kReset;
  if (width == settings.width && height == settings.height) return SizeEditResult::kUnchanged;
  settings.width = width;
  settings.height = height;
  return SizeEditResult::kStored;
}

int QualityForSliderPosition(int position) { return std::clamp(position, 0, 100); }

int SliderPositionForQuality(int quality) { return std::clamp(quality, 0, 100); }

int ClampBorderWidth(int width) { return std::max(width, 0); }

void SetUseBackgroundColor(ImageSettings& settings, bool on) {
  settings.use_background_color = on ? 1 : 0;
  // Switching off clears only its own flag, so both can be off but these setters never leave both
  // on.
  if (on) settings.use_background_image = 0;
}

void SetUseBackgroundImage(ImageSettings& settings, bool on) {
  settings.use_background_image = on ? 1 : 0;
  if (on) settings.use_background_color = 0;
}

SheetEnabling EnablingForLinkTarget(int link_target) {
  SheetEnabling e;
  // The defaults leave everything enabled and the note empty.
  if (link_target == kLinkImagePage) return e;
  static constexpr const char* kLinkNames[] = {"", "Image", "Original Image", "Custom URL",
                                               "Nothing"};
  // The target is an index into the names, so the table must keep the order of the link target
  // values. Anything outside it, such as -1, is described as \"Nothing\".
  const bool known = link_target > 0 && link_target <= kLinkNothing;
  // The navigation picker stays available: its set-up is kept for when image pages return.
  e.page_controls = false;
  e.no_image_pages = true;
  // Only a link straight to the full-size image still needs the images themselves.
  e.image_controls = link_target == kLinkImage;
  e.note = "Note: ";
  e.note += e.image_controls ? "Image page controls are disabled" : "All controls are disabled";
  e.note += " because thumbnail links to \"";
  e.note += known ? kLinkNames[link_target] : "Nothing";
  e.note += "\"";
  return e;
}

bool WidthEditEnabled(int resize_type) {
  // Best fit bounds both sides, so it enables this edit and the height edit alike.
  return resize_type == kResizeBestFit || resize_type == kResizeFixedWidth;
}

bool HeightEditEnabled(int resize_type) {
  return resize_type == kResizeBestFit || resize_type == kResizeFixedHeight;
}

}  // namespace tamo
