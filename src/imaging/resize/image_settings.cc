/*
 * Builds, stores and reads back the full-size image settings, and tells whether a build has to
 * remake its images. In memory the record holds full paths; CopyOutImageSettings shortens them for
 * the file, and CopyInImageSettings expands them again after bringing older layouts to the current
 * one. Both change a copy, not the caller's record, until the result is complete.
 */
#include "imaging/resize/image_settings.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "document/fixed_text.h"
#include "document/record_bytes.h"
#include "platform/installation_path.h"

namespace tamo {

ImageSettings DefaultImageSettings(std::string_view installation_folder) {
  ImageSettings s;
  // Fields not set below stay 0, among them use_background_image, and the background path starts
  // empty.
  std::memset(&s, 0, sizeof s);
  s.width = 480;
  s.height = 360;
  s.quality = 80;
  s.resize_type = kResizeBestFit;
  s.draw_border = 1;
  s.border_width = 1;
  s.background_color = 0xFFFFFF;
  s.border_color = 0xFFFFFF;
  s.use_background_color = 1;
  s.navigation = DefaultNavigationSetup(installation_folder);
  return s;
}

ImageSettings CopyOutImageSettings(const ImageSettings& settings,
                                   std::string_view installation_folder) {
  ImageSettings stored = settings;
  stored.legacy_placement = 0;
  // A stored form is never longer than the full path it replaces.
  SetText(stored.background_image,
          ToInstallationForm(TextOf(settings.background_image), installation_folder));
  StoreButtonPaths(&stored.navigation, installation_folder);
  return stored;
}

Status CopyInImageSettings(std::span<const uint8_t> bytes, int version,
                           std::string_view installation_folder, ImageSettings* settings) {
  if (bytes.size() > kImageSettingsSize) {
    return Error{"image settings record too long: " + std::to_string(bytes.size()) + " bytes"};
  }
  ImageSettings in = RecordFromBytes<ImageSettings>(bytes);
  if (version < 3) {
    // The five-button form sits where the navigation set-up now starts.
    uint8_t old[kOldNavigationSetupSize] = {};
    const size_t at = offsetof(ImageSettings, navigation);
    // A chunk that ends before offset 312 leaves the old form all zero; one of 400 bytes supplies
    // at most the 88 from there on.
    if (bytes.size() > at) {
      std::memcpy(old, bytes.data() + at, std::min(bytes.size() - at, sizeof old));
    }
    in.navigation = NavigationFromOldForm(old);
  }
  // Has to follow the conversion above, which replaces the whole navigation set-up and would
  // overwrite the placement.
  if (version < 4) in.navigation.placement = in.legacy_placement;
  in.legacy_placement = 0;
  // Text from a file may lack its terminator, so this comes before the paths are read as strings.
  TerminateText(in.background_image);
  TerminateTexts(&in.navigation);

  std::string too_long;
  const std::string background =
      FromInstallationForm(TextOf(in.background_image), installation_folder);
  if (!SetText(in.background_image, background)) too_long = background;
  Status buttons = ExpandButtonPaths(&in.navigation, installation_folder);
  *settings = in;
  // By now both expansions have run and the caller has the record; if both failed, the
  // background's error is the one reported.
  if (!too_long.empty()) return Error{"background image path too long: " + too_long};
  return buttons;
}

Size FullSizeBounds(const ImageSettings& settings) {
  const int t = settings.resize_type;
  return {t == kResizeBestFit || t == kResizeFixedWidth ? settings.width : 0,
          t == kResizeBestFit || t == kResizeFixedHeight ? settings.height : 0};
}

bool ImageBuildSnapshots::ChangedSinceBuild(const ImageSettings& settings, int kind) const {
  // A kind out of range counts as changed, in step with RememberForBuild, which stores nothing for
  // it.
  if (kind < 0 || kind >= static_cast<int>(kinds_.size())) return true;
  return !(Take(settings) == kinds_[kind]);
}

void ImageBuildSnapshots::RememberForBuild(const ImageSettings& settings, int kind) {
  if (kind < 0 || kind >= static_cast<int>(kinds_.size())) return;
  kinds_[kind] = Take(settings);
}

}  // namespace tamo
