#include "imaging/photo/kept_markers.h"

#include <cstring>
#include <optional>
#include <span>
#include <string_view>

#include "imaging/photo/exif_tree.h"
#include "imaging/photo/iptc_location.h"
#include "imaging/photo/xmp_rewrite.h"

namespace tamo {
namespace {

constexpr std::string_view kXmpSignature{"http://ns.adobe.com/xap/1.0/\0", 29};
constexpr std::string_view kExtendedXmpSignature{"http://ns.adobe.com/xmp/extension/\0", 35};
constexpr std::string_view kIccSignature{"ICC_PROFILE\0", 12};
// An APP1 holds at most 65533 bytes after its length.
constexpr size_t kMaxApp1Data = 65533;
constexpr size_t kMaxApp1Tiff = kMaxApp1Data - exif::kApp1Signature.size();

// Tags of the main and Exif directories that identify the owner or the equipment.
constexpr uint16_t kPrivateTags[] = {
    0xA430,  // camera owner name
    0xA431,  // body serial number
    0xA435,  // lens serial number
    0xC62F,  // camera serial number (DNG)
    exif::kMakerNote,
    // Copies of an XMP packet and of IPTC datasets inside the EXIF, as TIFF files keep them;
    // in a JPEG their own markers hold them, rewritten, and these copies are not.
    0x02BC,
    0x83BB,
};

bool StartsWith(const std::vector<uint8_t>& data, std::string_view prefix) {
  return data.size() >= prefix.size() &&
         std::memcmp(data.data(), prefix.data(), prefix.size()) == 0;
}

// The XMP packet of an APP1 by the policy; false when the marker must go.
bool RewriteXmpMarker(JpegMarker& m, const KeptMarkerPolicy& policy) {
  XmpChanges changes;
  changes.remove_private = policy.remove_private;
  changes.orientation_upright = policy.turned_upright;
  if (!changes.remove_private && !changes.orientation_upright) return true;
  const auto* text = reinterpret_cast<const char*>(m.data.data()) + kXmpSignature.size();
  std::optional<XmpRewrite> r =
      RewriteXmp(std::string_view(text, m.data.size() - kXmpSignature.size()), changes);
  // A packet that does not parse is kept only when nothing in it had to go.
  if (!r) return !policy.remove_private;
  if (!r->changed) return true;
  // Written anew, a packet may outgrow its marker (escapes of the one fixed form); then it is
  // kept as it was unless something in it had to go.
  if (kXmpSignature.size() + r->packet.size() > kMaxApp1Data) return !policy.remove_private;
  std::vector<uint8_t> data(kXmpSignature.begin(), kXmpSignature.end());
  data.insert(data.end(), r->packet.begin(), r->packet.end());
  m.data = std::move(data);
  return true;
}

}  // namespace

std::optional<std::vector<uint8_t>> RewriteExif(std::span<const uint8_t> tiff,
                                                const KeptMarkerPolicy& policy) {
  std::optional<exif::Tree> tree = exif::Parse(tiff);
  if (!tree) {
    // Not understood: kept only where nothing in it had to change. Turning and conversion
    // were decided from this same parse, so a block that does not parse told them nothing.
    if (policy.remove_private) return std::nullopt;
    return std::vector<uint8_t>(tiff.begin(), tiff.end());
  }
  bool drop_thumbnail = false;
  if (policy.turned_upright) {
    auto o = tree->Number(tree->main, exif::kOrientation);
    if (o && *o != 1) {
      tree->SetShort(tree->main, exif::kOrientation, 1);
      drop_thumbnail = tree->thumbnail_directory.has_value();
    }
  }
  if (policy.converted_to_srgb && tree->exif) {
    tree->SetShort(*tree->exif, exif::kColorSpace, 1);
    exif::Entry* index = tree->interop ? tree->interop->Find(exif::kInteropIndex) : nullptr;
    if (index && index->value.size() >= 3 && std::memcmp(index->value.data(), "R03", 3) == 0) {
      std::memcpy(index->value.data(), "R98", 3);
    }
  }
  if (!policy.remove_private) {
    std::vector<uint8_t> patched = exif::Patch(tiff, *tree, drop_thumbnail);
    // A hostile block may lay a value over its own directories; the patch must leave a block
    // that still parses and says what it was meant to.
    std::optional<exif::Tree> check = exif::Parse(patched);
    if (check && (!policy.turned_upright ||
                  check->Number(check->main, exif::kOrientation).value_or(1) == 1)) {
      return patched;
    }
    if (drop_thumbnail) {
      tree->thumbnail_directory.reset();
      tree->thumbnail.clear();
    }
    return exif::Write(*tree, kMaxApp1Tiff);
  }

  tree->gps.reset();
  for (uint16_t tag : kPrivateTags) {
    tree->main.Remove(tag);
    if (tree->exif) tree->exif->Remove(tag);
  }
  if (drop_thumbnail) {
    tree->thumbnail_directory.reset();
    tree->thumbnail.clear();
  }
  return exif::Write(*tree, kMaxApp1Tiff);
}

void RewriteKeptMarkers(std::vector<JpegMarker>& markers, const KeptMarkerPolicy& policy) {
  if (!policy.ChangesAnything()) return;
  std::vector<JpegMarker> kept;
  kept.reserve(markers.size());
  bool exif_done = false;
  for (JpegMarker& m : markers) {
    if (m.code == 0xE1 && StartsWith(m.data, exif::kApp1Signature)) {
      // Only the first EXIF block is read by anyone; a second one is stale or a trick.
      if (exif_done) continue;
      exif_done = true;
      auto tiff = std::span(m.data).subspan(exif::kApp1Signature.size());
      std::optional<std::vector<uint8_t>> rewritten = RewriteExif(tiff, policy);
      if (!rewritten) continue;
      std::vector<uint8_t> data(exif::kApp1Signature.begin(), exif::kApp1Signature.end());
      data.insert(data.end(), rewritten->begin(), rewritten->end());
      m.data = std::move(data);
    } else if (m.code == 0xE1 && StartsWith(m.data, kExtendedXmpSignature)) {
      // Extended XMP continues a packet in pieces this program does not put together.
      if (policy.remove_private) continue;
    } else if (m.code == 0xE1 && StartsWith(m.data, kXmpSignature)) {
      if (!RewriteXmpMarker(m, policy)) continue;
    } else if (m.code == 0xED && StartsWith(m.data, kPhotoshopSignature)) {
      if (policy.remove_private) {
        // A block that does not parse whole may hold location datasets: it goes.
        std::optional<std::vector<uint8_t>> kept = RemoveIptcLocation(m.data);
        if (!kept) continue;
        m.data = std::move(*kept);
      }
    } else if (m.code == 0xE2 && StartsWith(m.data, kIccSignature)) {
      if (policy.converted_to_srgb) continue;  // the pixels are sRGB now: untagged says so
    }
    kept.push_back(std::move(m));
  }
  markers = std::move(kept);
}

}  // namespace tamo
