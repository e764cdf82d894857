// NavigationSetup: one set of the eight navigation buttons (images, texts, enables, what to do
// with buttons that do not apply, colour correction, placement). The gallery layout holds the
// one for index pages, the image settings the one for image pages. The struct is the stored
// 4272-byte layout. Plain values and pure functions; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/result.h"

namespace tamo {

inline constexpr int kNavigationButtonCount = 8;
inline constexpr size_t kNavigationSetupSize = 4272;
// The form of format versions 1 and 2: five buttons.
inline constexpr size_t kOldNavigationSetupSize = 2624;
inline constexpr int kOldNavigationButtonCount = 5;

// Button slots in stored order.
enum NavigationButton : int {
  kButtonFirst = 0,
  kButtonPrevious = 1,
  kButtonUp = 2,
  kButtonNext = 3,
  kButtonLast = 4,
  kButtonPlay = 5,
  kButtonPause = 6,
  kButtonHome = 7,
};

// Values of `NavigationSetup::placement`.
enum NavigationPlacement : int32_t {
  kPlacementTop = 0,
  kPlacementBottom = 1,
  kPlacementTopAndBottom = 2,
  kPlacementAround = 3,
  kPlacementNone = 4,
};

// What the page writers do with buttons that do not apply on a page.
enum InapplicableButtonMode : int {
  kInapplicableHide = 0,
  kInapplicableSpacers = 1,
  kInapplicableLoop = 2,
  kInapplicableShowAll = 3,
};

// Bits of `NavigationSetup::bits`.
inline constexpr int32_t kNavigationTextOnly = 1;

inline constexpr int32_t kNoHueCorrection = -1;
inline constexpr int32_t kNoSaturationCorrection = 0;
inline constexpr int32_t kNoLightnessCorrection = 1000;

struct NavigationSetup {
  char image[kNavigationButtonCount][260];  // full paths in memory; "*" form when stored
  char text[kNavigationButtonCount][260];   // alternative text, and link text when text-only
  int32_t enabled[kNavigationButtonCount];
  int32_t bits;        // bit 0 text-only links; bits 1-3 the inapplicable-button mode
  int32_t hue;         // -1 none
  int32_t saturation;  // 0 none
  int32_t lightness;   // thousandths; 1000 none
  int32_t placement;   // NavigationPlacement
  uint8_t reserved[60];
};

static_assert(sizeof(NavigationSetup) == kNavigationSetupSize);
static_assert(offsetof(NavigationSetup, image) == 0);
static_assert(offsetof(NavigationSetup, text) == 2080);
static_assert(offsetof(NavigationSetup, enabled) == 4160);
static_assert(offsetof(NavigationSetup, bits) == 4192);
static_assert(offsetof(NavigationSetup, hue) == 4196);
static_assert(offsetof(NavigationSetup, saturation) == 4200);
static_assert(offsetof(NavigationSetup, lightness) == 4204);
static_assert(offsetof(NavigationSetup, placement) == 4208);
static_assert(offsetof(NavigationSetup, reserved) == 4212);

// The file base names of the slots ("first", "prev", ...), and their default texts.
inline constexpr std::string_view kButtonFileNames[kNavigationButtonCount] = {
    "first", "prev", "up", "next", "last", "play", "pause", "home"};
inline constexpr std::string_view kButtonDefaultTexts[kNavigationButtonCount] = {
    "First", "Previous", "Up", "Next", "Last", "Play", "Pause", "Home"};

// A new set-up: the "tamo" button set's GIFs, the default texts, every button enabled, no
// colour correction, placement top.
// Requires: CheckInstallationFolder(installation_folder) passed.
NavigationSetup DefaultNavigationSetup(std::string_view installation_folder);

// Converts the five-button form of format versions 1-2; slots 5-7 stay empty and disabled.
// Requires: old.size() == kOldNavigationSetupSize.
NavigationSetup NavigationFromOldForm(std::span<const uint8_t> old);

// The mode of buttons that do not apply, from the bits (bits 1 and 2: spacers; bit 1 alone:
// hide; bit 3 with bit 1 clear: loop; else show all).
InapplicableButtonMode InapplicableModeOf(int32_t bits);

// True when any of hue, saturation and lightness differs from its "none" value.
bool HasColorCorrection(const NavigationSetup& setup);

// Turns the eight image paths into their stored form (base: the installation's Navigation
// folder).
void StoreButtonPaths(NavigationSetup* setup, std::string_view installation_folder);

// Turns stored image paths back into full paths under this installation. A path that would
// not fit its field is left in its stored form and reported; the others are expanded.
Status ExpandButtonPaths(NavigationSetup* setup, std::string_view installation_folder);

// Ends every text field in a NUL (fields read from a file may fill their arrays).
void TerminateTexts(NavigationSetup* setup);

}  // namespace tamo
