// ImageSettings: the full-size image settings of a workspace (size, resize type, JPEG quality,
// and the look of the image pages with their navigation buttons), as the stored 4584-byte
// record, with its factory defaults, copy-out and copy-in (which reads every earlier format
// version), and the per-kind copies that tell whether a build must remake the images. Plain
// values and pure functions; any thread, though the record belongs to the user interface
// thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "document/change_flags.h"
#include "document/navigation_setup.h"
#include "imaging/resize/geometry.h"
#include "platform/result.h"

namespace tamo {

inline constexpr size_t kImageSettingsSize = 4584;

// Full-size resize types.
enum FullSizeResize : int32_t {
  kResizeNone = 0,
  kResizeBestFit = 1,
  kResizeFixedWidth = 2,
  kResizeFixedHeight = 3,
};

// Width and height are accepted only when both are at least this.
inline constexpr int kMinImageSide = 10;

struct ImageSettings {
  int32_t width;                 // 480
  int32_t height;                // 360
  int32_t quality;               // JPEG quality 0-100, 80
  int32_t resize_type;           // FullSizeResize, Best Fit
  int32_t quality_preview;       // editor only, 0
  int32_t no_image_pages;        // kept equal to the thumbnail link setting, 0
  int32_t draw_border;           // 1
  int32_t border_width;          // pixels, 1
  uint32_t background_color;     // 0x00BBGGRR, white
  uint32_t border_color;         // 0x00BBGGRR, white
  int32_t use_background_color;  // 1; excludes the background image
  int32_t use_background_image;  // 0
  char background_image[260];    // full path in memory; "*" form (installation folder) stored
  int32_t legacy_placement;      // format versions below 4: the navigation placement
  NavigationSetup navigation;    // image pages
};

static_assert(sizeof(ImageSettings) == kImageSettingsSize);
static_assert(offsetof(ImageSettings, width) == 0);
static_assert(offsetof(ImageSettings, height) == 4);
static_assert(offsetof(ImageSettings, quality) == 8);
static_assert(offsetof(ImageSettings, resize_type) == 12);
static_assert(offsetof(ImageSettings, quality_preview) == 16);
static_assert(offsetof(ImageSettings, no_image_pages) == 20);
static_assert(offsetof(ImageSettings, draw_border) == 24);
static_assert(offsetof(ImageSettings, border_width) == 28);
static_assert(offsetof(ImageSettings, background_color) == 32);
static_assert(offsetof(ImageSettings, border_color) == 36);
static_assert(offsetof(ImageSettings, use_background_color) == 40);
static_assert(offsetof(ImageSettings, use_background_image) == 44);
static_assert(offsetof(ImageSettings, background_image) == 48);
static_assert(offsetof(ImageSettings, legacy_placement) == 308);
static_assert(offsetof(ImageSettings, navigation) == 312);

// The factory record: 480 x 360, quality 80, Best Fit, border 1 in white on white, the
// background colour used, the default navigation buttons.
// Requires: CheckInstallationFolder(installation_folder) passed.
ImageSettings DefaultImageSettings(std::string_view installation_folder);

// The record as stored: the background image and button paths in installation-folder form,
// legacy placement 0.
ImageSettings CopyOutImageSettings(const ImageSettings& settings,
                                   std::string_view installation_folder);

// The record from a file of format `version` (1-5), `bytes` being its chunk (at most
// kImageSettingsSize; a shorter chunk reads as zero-filled). Versions 1-2 hold the five-button
// navigation at offset 312; versions below 4 keep the placement at offset 308. Paths are
// expanded under this installation.
// Fails for a chunk longer than the record (the file is invalid, `*settings` is untouched) and
// when an expanded path does not fit (the record is read, that path left in stored form).
Status CopyInImageSettings(std::span<const uint8_t> bytes, int version,
                           std::string_view installation_folder, ImageSettings* settings);

// The bounds a build resizes full-size images to, 0 meaning unbounded: the width for Best Fit
// and Fixed Width, the height for Best Fit and Fixed Height.
Size FullSizeBounds(const ImageSettings& settings);

// The image size, height, quality and resize type remembered after the last successful build
// of each kind; no other field takes part. Owned by the workspace's build state.
class ImageBuildSnapshots {
 public:
  // True when any of the four values differs from the kind's copy (always before the first
  // build of that kind, whose copy is zero).
  bool ChangedSinceBuild(const ImageSettings& settings, int kind) const;
  // Stores the four values for the kind.
  void RememberForBuild(const ImageSettings& settings, int kind);

 private:
  struct Four {
    int32_t width = 0, height = 0, quality = 0, resize_type = 0;
    friend bool operator==(const Four&, const Four&) = default;
  };
  static Four Take(const ImageSettings& s) { return {s.width, s.height, s.quality, s.resize_type}; }
  std::array<Four, 2> kinds_{};
};

}  // namespace tamo
