// The ranges of the values read from document files. Every number a workspace, settings or
// style file holds is brought into the range its editor and `tamo-cli set` allow (one table,
// the settings key table, gives both), and every choice into its set of values (an unknown one
// becomes the factory default), so that a damaged or hostile file cannot hand the build sizes
// that overflow or exhaust memory. Values in range are left exactly as stored. Pure functions
// on the caller's records; any thread.
#pragma once

#include <cstdint>
#include <string_view>

#include "document/advanced_settings.h"
#include "document/gallery_layout.h"
#include "document/picture_list.h"
#include "imaging/effects/effect_settings.h"
#include "imaging/overlay/overlay_object.h"
#include "imaging/resize/image_settings.h"

namespace tamo {

// Crop offsets beyond this many pixels either way cannot move the crop window further (no
// decodable picture covers a thumbnail box that wide), and keep the crop arithmetic in range.
inline constexpr int32_t kMaxCropOffset = int32_t{1} << 24;
// The overlay font height either way: negative character heights, positive cell heights.
inline constexpr int32_t kMaxOverlayFontHeight = 1000;

// Each brings the numbers and choices of one record read from a file into range; choices
// outside their set take the value of the factory record of this installation.
// Requires: CheckInstallationFolder(installation_folder) passed.
void BringIntoRange(GalleryLayout& layout, std::string_view installation_folder);
void BringIntoRange(ImageSettings& settings, std::string_view installation_folder);
void BringIntoRange(AdvancedSettings& settings, std::string_view installation_folder);
// The normal block and the highlighted block's per-state values; the highlighted block's other
// values are never read and stay as stored.
void BringIntoRange(EffectSettings& settings);
void BringIntoRange(OverlayObject& overlay);
void BringIntoRange(WorkspacePicture& picture);

}  // namespace tamo
