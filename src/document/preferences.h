// Preferences: the user's program options (six int32, 24 bytes), kept in the preferences store
// and also written into every document file, where loading ignores them. Plain values; any
// thread, though the record itself belongs to the user interface thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/result.h"

namespace tamo {

inline constexpr size_t kPreferencesSize = 24;

enum OverwriteMode : int32_t {
  kOverwriteAlways = 0,
  kOverwriteAsk = 1,
  kOverwriteNever = 2,
};

// Bits of `Preferences::startup_bits`.
inline constexpr int32_t kOpenLastWorkspace = 1;
inline constexpr int32_t kPreloadVisibleOnly = 2;
inline constexpr int32_t kNoStyleDialogOnStartup = 4;  // set = "Show Style dialog on startup" off

struct Preferences {
  int32_t preview_effects;  // "Preview effects in Gallery Editor"
  int32_t overwrite_mode;   // OverwriteMode
  int32_t resize_small;     // "Resize small pictures to target size"
  int32_t clear_output;     // "Clear output folder before build"
  int32_t autopreview;      // "Autopreview gallery after build"
  int32_t startup_bits;
};
static_assert(sizeof(Preferences) == kPreferencesSize);
static_assert(offsetof(Preferences, preview_effects) == 0);
static_assert(offsetof(Preferences, overwrite_mode) == 4);
static_assert(offsetof(Preferences, resize_small) == 8);
static_assert(offsetof(Preferences, clear_output) == 12);
static_assert(offsetof(Preferences, autopreview) == 16);
static_assert(offsetof(Preferences, startup_bits) == 20);

// The factory defaults: clear the output folder, autopreview, preload only visible pictures.
constexpr Preferences FactoryPreferences() {
  return Preferences{0, 0, 0, 1, 1, kPreloadVisibleOnly};
}

// The record from exactly kPreferencesSize bytes; any other length fails.
Result<Preferences> PreferencesFromBytes(std::span<const uint8_t> bytes);

}  // namespace tamo
