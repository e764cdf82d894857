// LiveEffectSettings: the thumbnail effect settings of one open workspace, shared by the
// thumbnail settings sheet, its preview worker and the builds. One mutex guards the record,
// its saved copy (unsaved-change test), the geometry copy and the two build slots; every
// reader takes a full snapshot under it. Any thread may call every method.
#pragma once

#include <functional>
#include <mutex>

#include "imaging/effects/effect_settings.h"
#include "imaging/effects/effect_state.h"

namespace tamo {

class LiveEffectSettings {
 public:
  LiveEffectSettings();

  LiveEffectSettings(const LiveEffectSettings&) = delete;
  LiveEffectSettings& operator=(const LiveEffectSettings&) = delete;

  // Called (outside the lock) after every change made through this object: the sheet refreshes
  // its controls and wakes its preview worker from it. May be empty.
  void SetChangeListener(std::function<void()> listener);

  // Copies the record out and remembers it as the saved state.
  EffectSettings GetEffectSettings();
  // Replaces the record (converting files older than format version 4), remembers it as the
  // saved state and marks both build slots as changed.
  void SetEffectSettings(const EffectSettings& s, int format_version);

  // A copy of the record that leaves the saved state alone (builds, previews).
  EffectSettings Snapshot() const;
  // Changes fields under the lock, then tells the listener.
  void Update(const std::function<void(EffectSettings&)>& change);

  // The record differs from the saved state (rollover flag, 19 normal ints, and the 18
  // highlighted ints when rollover is on).
  bool EffectsModified() const;
  // The first 18 normal ints differ from the copy taken by the previous call; takes a new copy.
  bool EffectsGeometryChanged();
  // Slot 0 full build, 1 first-page preview build. Requires: slot is 0 or 1.
  bool EffectsChangedSinceBuild(int slot) const;
  void RememberEffectsForBuild(int slot);

  bool RolloverEnabled() const;
  uint32_t GetThumbnailBackground() const;
  void SetThumbnailBackground(uint32_t color);

  // The sheet's preview canvas size (at least 300 x 200); it bounds the shadow radii.
  void SetPreviewCanvasSize(int width, int height);
  void GetPreviewCanvasSize(int& width, int& height) const;

 private:
  static bool Differs(const EffectSettings& a, const EffectSettings& b);
  void Notify();

  mutable std::mutex mu_;
  EffectSettings current_;
  EffectSettings saved_;
  EffectSettings geometry_;
  EffectSettings slots_[2];
  bool slot_valid_[2] = {false, false};
  int preview_width_ = kPreviewCanvasWidth;
  int preview_height_ = kPreviewCanvasHeight;
  std::function<void()> listener_;
};

}  // namespace tamo
