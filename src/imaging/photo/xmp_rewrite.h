// Rewrites the XMP packet a full-size image keeps from its source: without the properties that
// tell where the picture was taken or who owns the equipment, and with the orientation upright
// when the pixels were turned. The packet is parsed whole (xmp_packet.h) and written anew from
// the tree; one that does not parse is never changed here, the caller decides. Any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tamo {

struct XmpChanges {
  // Location (exif:GPS*, photoshop:City/State/Country, the IPTC location properties) and
  // identifying properties (serial numbers, owner names) go; copyright, creator, captions and
  // the camera settings stay. The link to extended XMP goes too: its parts are not kept.
  bool remove_private = false;
  bool orientation_upright = false;  // tiff:Orientation becomes 1
};

struct XmpRewrite {
  bool changed = false;  // something was removed or set
  std::string packet;    // the packet written anew; empty when nothing changed
};

// The rewritten packet; nothing when it does not parse whole.
std::optional<XmpRewrite> RewriteXmp(std::string_view packet, const XmpChanges& changes);

// Whether a property (by namespace URI and local name) is one `remove_private` removes.
bool IsPrivateXmpProperty(std::string_view uri, std::string_view local);

}  // namespace tamo
