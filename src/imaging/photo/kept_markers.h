// Rewrites the application markers a full-size image keeps from its source JPEG ("Retain JPEG
// Markers") so that they tell the truth about the new pixels and, when asked, carry no private
// data. The EXIF block, the XMP packet and the IPTC resources are each parsed whole before they
// are changed: one that does not parse is kept as it is only when nothing in it had to change,
// and dropped otherwise. Any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "imaging/encode/jpeg_markers.h"

namespace tamo {

struct KeptMarkerPolicy {
  // The pixels were turned upright: the EXIF and XMP orientations become 1 and the EXIF
  // thumbnail, which still shows the stored pixels, is dropped.
  bool turned_upright = false;
  // The pixels were converted to sRGB: embedded profiles go and the EXIF colour space says
  // sRGB.
  bool converted_to_srgb = false;
  // Drop location and identifying data: the GPS directory, serial numbers of camera and lens,
  // the owner's name, the maker note (where cameras keep serial numbers of their own) and the
  // copies of XMP and IPTC inside the EXIF; the same properties of the XMP packet (rewritten
  // without them) and its extended parts; and the IPTC location datasets. Copyright, artist,
  // captions and the camera settings stay.
  bool remove_private = false;

  bool ChangesAnything() const { return turned_upright || converted_to_srgb || remove_private; }
};

void RewriteKeptMarkers(std::vector<JpegMarker>& markers, const KeptMarkerPolicy& policy);

// The EXIF block (the TIFF structure) rewritten by the policy; nothing when it must go.
std::optional<std::vector<uint8_t>> RewriteExif(std::span<const uint8_t> tiff,
                                                const KeptMarkerPolicy& policy);

}  // namespace tamo
