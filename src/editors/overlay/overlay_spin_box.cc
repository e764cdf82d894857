/*
 * A spin box that steps along a grid within lo_..hi_, while its Qt range may reach further up to
 * let longer numbers be typed.
 */
#include "editors/overlay/overlay_spin_box.h"

#include "editors/overlay/overlay_editor_rules.h"

namespace tamo {

OverlaySpinBox::OverlaySpinBox(int lo, int hi, int step, int typed_max, QWidget* parent)
    : QSpinBox(parent), lo_(lo), hi_(hi) {
  setRange(lo, typed_max < hi ? hi : typed_max);
  setSingleStep(step);
  connect(this, &QSpinBox::valueChanged, this, [this](int v) {
    // This emits valueChanged again, now with hi_, so the second call does nothing.
    if (v > hi_) setValue(hi_);
  });
}

void OverlaySpinBox::stepBy(int steps) {
  int v = value();
  const int direction = steps > 0 ? 1 : -1;
  // Steps are taken singly, as the first may only reach the grid: three up from 23 by 5 give 25,
  // 30, 35.
  for (int i = 0; i < (steps > 0 ? steps : -steps); ++i) {
    v = StepOverlayValue(v, singleStep(), direction, lo_, hi_);
  }
  setValue(v);
}

QAbstractSpinBox::StepEnabled OverlaySpinBox::stepEnabled() const {
  StepEnabled e = StepNone;
  if (value() < hi_) e |= StepUpEnabled;
  if (value() > lo_) e |= StepDownEnabled;
  return e;
}

}  // namespace tamo
