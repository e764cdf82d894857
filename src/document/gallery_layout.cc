/*
 * Makes the layout record, prepares it for storing and reads it back from older formats. Factory
 * values start from a zeroed record, storing works on a copy, and reading moves old fields to
 * their present places before the button paths are expanded. The navigation code does the button
 * part of each step.
 */
#include "document/gallery_layout.h"

#include <cstring>

#include "document/fixed_text.h"
#include "document/record_bytes.h"

namespace tamo {

namespace {
constexpr size_t kNavigationOffset = offsetof(GalleryLayout, navigation);
constexpr size_t kOldTitleOffset = kNavigationOffset + kOldNavigationSetupSize;
static_assert(kOldTitleOffset == 2652);
static_assert(kOldTitleOffset + sizeof(GalleryLayout::title) == kOldGalleryLayoutSize);
}  // namespace

GalleryLayout DefaultGalleryLayout(std::string_view installation_folder) {
  GalleryLayout layout = RecordFromBytes<GalleryLayout>({});
  layout.rows = 3;
  layout.columns = 4;
  layout.gallery_type = kGalleryTable;
  layout.background_color = kDefaultBackgroundColor;
  layout.navigation = DefaultNavigationSetup(installation_folder);
  SetText(layout.title, kDefaultGalleryTitle);
  return layout;
}

GalleryLayout CopyOutGalleryLayout(const GalleryLayout& layout,
                                   std::string_view installation_folder) {
  // The copy takes the path changes, so the caller's layout keeps its full paths.
  GalleryLayout stored = layout;
  stored.legacy_placement = 0;
  StoreButtonPaths(&stored.navigation, installation_folder);
  return stored;
}

Status CopyInGalleryLayout(std::span<const uint8_t> bytes, int version,
                           std::string_view installation_folder, GalleryLayout* layout) {
  if (bytes.size() > kGalleryLayoutSize) return Error{"gallery layout record too long"};
  const GalleryLayout raw = RecordFromBytes<GalleryLayout>(bytes);
  const auto* raw_bytes = reinterpret_cast<const uint8_t*>(&raw);

  GalleryLayout in = raw;
  in.legacy_placement = 0;
  if (version < 3) {
    // Read from the raw bytes because the old title at 2652 lies inside the present navigation
    // field (28 to 4299), which the next statement replaces.
    std::memcpy(in.title, raw_bytes + kOldTitleOffset, sizeof in.title);
    in.navigation = NavigationFromOldForm(
        std::span<const uint8_t>(raw_bytes + kNavigationOffset, kOldNavigationSetupSize));
  }
  // Must follow the conversion above, which leaves the placement at 0.
  if (version < 4) in.navigation.placement = raw.legacy_placement;
  in.first_picture = 0;
  TerminateText(in.title);
  TerminateTexts(&in.navigation);
  *layout = in;
  return ExpandButtonPaths(&layout->navigation, installation_folder);
}

}  // namespace tamo
