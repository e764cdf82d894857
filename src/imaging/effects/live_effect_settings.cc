/*
 * Keeps one current record and several older copies of it, and answers each change question by
 * comparing current_ with the copy kept for that purpose. Methods that change the record release
 * mu_ before calling Notify, so the listener can call back into this object.
 * RememberEffectsForBuild sets the copy that EffectsChangedSinceBuild later compares, and until
 * then a slot counts as changed.
 */
#include "imaging/effects/live_effect_settings.h"

#include <algorithm>
#include <utility>

namespace tamo {

LiveEffectSettings::LiveEffectSettings()
    : current_(DefaultEffectSettings()),
      saved_(current_),
      geometry_(current_),
      slots_{current_, current_} {}

void LiveEffectSettings::SetChangeListener(std::function<void()> listener) {
  std::lock_guard lock(mu_);
  listener_ = std::move(listener);
}

void LiveEffectSettings::Notify() {
  std::function<void()> listener;
  {
    std::lock_guard lock(mu_);
    // The local copy keeps the callable alive if another thread replaces listener_ meanwhile, so a
    // replaced listener may still run once.
    listener = listener_;
  }
  if (listener) listener();
}

EffectSettings LiveEffectSettings::GetEffectSettings() {
  std::lock_guard lock(mu_);
  saved_ = current_;
  return current_;
}

void LiveEffectSettings::SetEffectSettings(const EffectSettings& s, int format_version) {
  {
    std::lock_guard lock(mu_);
    current_ = s;
    ConvertOldEffectSettings(current_, format_version);
    saved_ = current_;
    // geometry_ is left alone, so the next EffectsGeometryChanged compares the new record with the
    // copy from its last call.
    slot_valid_[0] = slot_valid_[1] = false;
  }
  Notify();
}

EffectSettings LiveEffectSettings::Snapshot() const {
  std::lock_guard lock(mu_);
  return current_;
}

void LiveEffectSettings::Update(const std::function<void(EffectSettings&)>& change) {
  {
    std::lock_guard lock(mu_);
    // The callback runs with mu_ held and std::mutex is not recursive, so it must not call methods
    // of this object.
    change(current_);
  }
  Notify();
}

bool LiveEffectSettings::Differs(const EffectSettings& a, const EffectSettings& b) {
  if (a.rollover != b.rollover) return true;
  if (!SameNormalBlock(a, b, true)) return true;
  // With rollover off in both records, edits to the highlighted block do not count as a
  // difference.
  return a.rollover != 0 && !SameHighlightedBlock(a, b);
}

bool LiveEffectSettings::EffectsModified() const {
  std::lock_guard lock(mu_);
  return Differs(current_, saved_);
}

bool LiveEffectSettings::EffectsGeometryChanged() {
  std::lock_guard lock(mu_);
  bool changed = !SameNormalBlock(current_, geometry_, false);
  // Taking the copy here consumes the change: a second call with no edit in between returns false.
  geometry_ = current_;
  return changed;
}

bool LiveEffectSettings::EffectsChangedSinceBuild(int slot) const {
  std::lock_guard lock(mu_);
  return !slot_valid_[slot] || Differs(current_, slots_[slot]);
}

void LiveEffectSettings::RememberEffectsForBuild(int slot) {
  std::lock_guard lock(mu_);
  slots_[slot] = current_;
  slot_valid_[slot] = true;
}

bool LiveEffectSettings::RolloverEnabled() const {
  std::lock_guard lock(mu_);
  return current_.rollover != 0;
}

uint32_t LiveEffectSettings::GetThumbnailBackground() const {
  std::lock_guard lock(mu_);
  return current_.normal.background_color;
}

void LiveEffectSettings::SetThumbnailBackground(uint32_t color) {
  {
    std::lock_guard lock(mu_);
    current_.normal.background_color = color;
  }
  Notify();
}

void LiveEffectSettings::SetPreviewCanvasSize(int width, int height) {
  std::lock_guard lock(mu_);
  preview_width_ = std::max(width, kPreviewCanvasWidth);
  preview_height_ = std::max(height, kPreviewCanvasHeight);
}

void LiveEffectSettings::GetPreviewCanvasSize(int& width, int& height) const {
  std::lock_guard lock(mu_);
  width = preview_width_;
  height = preview_height_;
}

}  // namespace tamo
