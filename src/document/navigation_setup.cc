/*
 * Fills and converts the button set-up and moves its image paths between stored and full form. New
 * and converted set-ups begin as a zeroed record and then get the neutral colour values, as zero
 * is not neutral for hue or lightness. Storing and expanding share the Navigation folder as their
 * base.
 */
#include "document/navigation_setup.h"

#include <cstring>
#include <string>

#include "document/fixed_text.h"
#include "document/installation_layout.h"
#include "document/record_bytes.h"
#include "platform/installation_path.h"
#include "platform/paths.h"

namespace tamo {

NavigationSetup DefaultNavigationSetup(std::string_view installation_folder) {
  NavigationSetup setup = RecordFromBytes<NavigationSetup>({});
  std::string set_folder = JoinPath(NavigationFolder(installation_folder), kDefaultButtonSetFolder);
  for (int k = 0; k < kNavigationButtonCount; ++k) {
    // The result is ignored because the folder check required beforehand ensures the fit.
    SetText(setup.image[k], JoinPath(set_folder, std::string(kButtonFileNames[k]) + ".gif"));
    SetText(setup.text[k], kButtonDefaultTexts[k]);
    setup.enabled[k] = 1;
  }
  setup.hue = kNoHueCorrection;
  setup.saturation = kNoSaturationCorrection;
  setup.lightness = kNoLightnessCorrection;
  setup.placement = kPlacementTop;
  return setup;
}

NavigationSetup NavigationFromOldForm(std::span<const uint8_t> old) {
  NavigationSetup setup = RecordFromBytes<NavigationSetup>({});
  constexpr size_t kSlot = 260;
  constexpr size_t kTexts = kOldNavigationButtonCount * kSlot;
  constexpr size_t kEnables = 2 * kTexts;
  // Five slots of 260 put the texts at 1300, the enables at 2600 and the bits at 2620; four more
  // bytes make 2624.
  constexpr size_t kBits = kEnables + kOldNavigationButtonCount * 4;
  static_assert(kBits + 4 == kOldNavigationSetupSize);
  for (int k = 0; k < kOldNavigationButtonCount; ++k) {
    std::memcpy(setup.image[k], old.data() + k * kSlot, kSlot);
    std::memcpy(setup.text[k], old.data() + kTexts + k * kSlot, kSlot);
    std::memcpy(&setup.enabled[k], old.data() + kEnables + k * 4, 4);
  }
  // Placement stays 0 here; CopyInGalleryLayout takes it from the layout record.
  std::memcpy(&setup.bits, old.data() + kBits, 4);
  setup.hue = kNoHueCorrection;
  setup.saturation = kNoSaturationCorrection;
  setup.lightness = kNoLightnessCorrection;
  return setup;
}

// Bit 1 is tested first, so 10 gives hide although bit 3 is set; 6 gives spacers, 8 loop, and 0 or
// 4 show all.
InapplicableButtonMode InapplicableModeOf(int32_t bits) {
  if (bits & 2) return (bits & 4) ? kInapplicableSpacers : kInapplicableHide;
  if (bits & 8) return kInapplicableLoop;
  return kInapplicableShowAll;
}

bool HasColorCorrection(const NavigationSetup& setup) {
  return setup.hue != kNoHueCorrection || setup.saturation != kNoSaturationCorrection ||
         setup.lightness != kNoLightnessCorrection;
}

void StoreButtonPaths(NavigationSetup* setup, std::string_view installation_folder) {
  std::string base = NavigationFolder(installation_folder);
  for (auto& image : setup->image) {
    // The stored form is never longer than the full path, so it always fits.
    SetText(image, ToInstallationForm(TextOf(image), base));
  }
}

Status ExpandButtonPaths(NavigationSetup* setup, std::string_view installation_folder) {
  std::string base = NavigationFolder(installation_folder);
  std::string too_long;
  for (auto& image : setup->image) {
    std::string full = FromInstallationForm(TextOf(image), base);
    // A refused write leaves the stored form in place. The loop goes on, and just the first such
    // path reaches the error text.
    if (!SetText(image, full) && too_long.empty()) too_long = full;
  }
  if (!too_long.empty()) return Error{"button image path too long: " + too_long};
  return Status::Ok();
}

// A field filled to its last byte loses that byte: 260 characters become 259.
void TerminateTexts(NavigationSetup* setup) {
  for (auto& image : setup->image) TerminateText(image);
  for (auto& text : setup->text) TerminateText(text);
}

}  // namespace tamo
