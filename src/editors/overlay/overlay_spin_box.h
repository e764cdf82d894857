// A number edit with arrows for the overlay fields: the arrows step by the edit's single step
// onto its grid (StepOverlayValue) within lo..hi, and a typed value above hi is set back to hi
// at once while the edit itself accepts wider input, so that typing 250 shows 100 rather than
// refusing the last digit. A widget of the user interface thread.
#pragma once

#include <QSpinBox>

namespace tamo {

class OverlaySpinBox : public QSpinBox {
  Q_OBJECT

 public:
  // `typed_max` is the largest value the edit lets one type (at least `hi`).
  OverlaySpinBox(int lo, int hi, int step, int typed_max, QWidget* parent = nullptr);

  void stepBy(int steps) override;

 protected:
  StepEnabled stepEnabled() const override;

 private:
  int lo_;
  int hi_;
};

}  // namespace tamo
