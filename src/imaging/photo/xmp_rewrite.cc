/*
 * Removes private properties from an XMP packet and sets its orientation to 1, each only when
 * asked. RewriteXmp parses the packet, lets a Rewriter edit the tree in place from the root down,
 * and writes the tree out only when something changed, so an unaffected packet is not reformatted.
 * Properties are matched by namespace URI and local name, whatever prefix the packet uses.
 */
#include "imaging/photo/xmp_rewrite.h"

#include <algorithm>
#include <vector>

#include "imaging/photo/xmp_packet.h"

namespace tamo {
namespace {

constexpr std::string_view kExif = "http://ns.adobe.com/exif/1.0/";
constexpr std::string_view kTiff = "http://ns.adobe.com/tiff/1.0/";

struct PrivateProperty {
  std::string_view uri;
  std::string_view local;  // a name ending in '*' stands for every name it begins
};

constexpr PrivateProperty kPrivate[] = {
    {kExif, "GPS*"},
    {"http://ns.adobe.com/photoshop/1.0/", "City"},
    {"http://ns.adobe.com/photoshop/1.0/", "State"},
    {"http://ns.adobe.com/photoshop/1.0/", "Country"},
    {"http://iptc.org/std/Iptc4xmpCore/1.0/xmlns/", "Location"},
    {"http://iptc.org/std/Iptc4xmpCore/1.0/xmlns/", "CountryCode"},
    {"http://iptc.org/std/Iptc4xmpCore/1.0/xmlns/", "Sub-location"},
    {"http://iptc.org/std/Iptc4xmpExt/2008-02-29/", "LocationCreated"},
    {"http://iptc.org/std/Iptc4xmpExt/2008-02-29/", "LocationShown"},
    {"http://ns.adobe.com/exif/1.0/aux/", "SerialNumber"},
    {"http://ns.adobe.com/exif/1.0/aux/", "LensSerialNumber"},
    {"http://ns.adobe.com/exif/1.0/aux/", "OwnerName"},
    {"http://cipa.jp/exif/1.0/", "BodySerialNumber"},
    {"http://cipa.jp/exif/1.0/", "LensSerialNumber"},
    {"http://cipa.jp/exif/1.0/", "CameraOwnerName"},
    // Points to extended XMP, which goes with the private choice.
    {"http://ns.adobe.com/xmp/note/", "HasExtendedXMP"},
};

class Rewriter {
 public:
  explicit Rewriter(const XmpChanges& c) : c_(c) {}
  bool changed() const { return changed_; }

  // RDF can spell a property as an attribute or as a child element, so both are checked at each
  // level. Removal comes first: a private child goes with its whole subtree and is never descended
  // into. The name of `n` itself is not tested, so the root stays.
  void Element(xmp::Node& n) {
    auto& attrs = n.attributes;
    const size_t before = attrs.size();
    attrs.erase(std::remove_if(attrs.begin(), attrs.end(),
                               [this](const xmp::Attribute& a) { return Goes(a.name); }),
                attrs.end());
    changed_ = changed_ || attrs.size() != before;
    for (xmp::Attribute& a : attrs) {
      if (IsOrientation(a.name) && a.value != "1") {
        a.value = "1";
        changed_ = true;
      }
    }
    auto& kids = n.children;
    const size_t count = kids.size();
    kids.erase(std::remove_if(kids.begin(), kids.end(),
                              [this](const xmp::Node& k) {
                                // An orientation holding child elements is dropped rather than
                                // set, so SetOne below meets only values made of text and
                                // comments.
                                return k.kind == xmp::Node::Kind::kElement &&
                                       (Goes(k.name) || (IsOrientation(k.name) && !Simple(k)));
                              }),
               kids.end());
    changed_ = changed_ || kids.size() != count;
    for (xmp::Node& k : kids) {
      if (k.kind != xmp::Node::Kind::kElement) continue;
      if (IsOrientation(k.name)) {
        SetOne(k);
      } else {
        Element(k);
      }
    }
  }

 private:
  bool Goes(const xmp::Name& name) const {
    return c_.remove_private && IsPrivateXmpProperty(name.uri, name.local);
  }
  bool IsOrientation(const xmp::Name& name) const {
    return c_.orientation_upright && name.Is(kTiff, "Orientation");
  }
  // A property whose value is its text alone.
  static bool Simple(const xmp::Node& n) {
    // An element without children passes too, so an empty orientation is set, not removed.
    return std::all_of(n.children.begin(), n.children.end(), [](const xmp::Node& k) {
      return k.kind == xmp::Node::Kind::kText || k.kind == xmp::Node::Kind::kComment;
    });
  }
  // An old value of "6", even one split by a comment, becomes a single text node "1".
  void SetOne(xmp::Node& n) {
    if (n.children.size() == 1 && n.children[0].text == "1") return;
    n.children.clear();
    n.children.emplace_back();
    n.children[0].kind = xmp::Node::Kind::kText;
    n.children[0].text = "1";
    changed_ = true;
  }

  // Held by reference: the changes must outlive the Rewriter.
  const XmpChanges& c_;
  bool changed_ = false;
};

}  // namespace

bool IsPrivateXmpProperty(std::string_view uri, std::string_view local) {
  for (const PrivateProperty& p : kPrivate) {
    if (uri != p.uri) continue;
    // "GPS*" is compared without its star, so "GPS" and "GPSLatitude" both match; "City" matches
    // only itself.
    if (p.local.ends_with('*') ? local.starts_with(p.local.substr(0, p.local.size() - 1))
                               : local == p.local) {
      return true;
    }
  }
  return false;
}

std::optional<XmpRewrite> RewriteXmp(std::string_view packet, const XmpChanges& changes) {
  std::optional<xmp::Packet> tree = xmp::Parse(packet);
  // The parse comes first, so a malformed packet gives nothing even when no change is asked for.
  if (!tree) return std::nullopt;
  Rewriter r(changes);
  r.Element(tree->root);
  XmpRewrite out;
  out.changed = r.changed();
  if (out.changed) out.packet = xmp::Write(*tree);
  return out;
}

}  // namespace tamo
