// The edit rules of the image settings sheet that need no widget: the width and height pair
// read together when an edit loses the focus, the quality slider and border width clamps, the
// exclusive background choices, and which controls the thumbnail link target leaves enabled,
// with the note that says why. Plain functions on the ImageSettings record; any thread, though
// the record belongs to the user interface thread.
#pragma once

#include <string>

#include "imaging/resize/image_settings.h"

namespace tamo {

enum class SizeEditResult {
  kReset,      // a side below 10: the edits show the stored values again
  kUnchanged,  // both as stored
  kStored,     // stored; the preview must be made again
};

// Applies the two edited sides. Both are taken or neither.
SizeEditResult ApplySizeEdits(ImageSettings& settings, int width, int height);

// The quality for a slider position and the slider position for a stored quality, both 0-100.
int QualityForSliderPosition(int position);
int SliderPositionForQuality(int quality);

// The border width after an edit or a spin step; never below 0.
int ClampBorderWidth(int width);

// Ticking one background choice clears the other; clearing leaves the other alone.
void SetUseBackgroundColor(ImageSettings& settings, bool on);
void SetUseBackgroundImage(ImageSettings& settings, bool on);

// What the thumbnail link target (ThumbnailLinkTarget) leaves enabled.
struct SheetEnabling {
  bool image_controls = true;  // resize type, width, height, quality, JPEG preview
  bool page_controls = true;   // border, background colour and image
  bool navigation = true;      // the navigation picker (never disabled by the link)
  bool no_image_pages = false;
  std::string note;  // "" with image pages; the "here" link shows only with a note
};
SheetEnabling EnablingForLinkTarget(int link_target);

// The width and height edits: enabled for the resize types that bound that side.
bool WidthEditEnabled(int resize_type);
bool HeightEditEnabled(int resize_type);

}  // namespace tamo
