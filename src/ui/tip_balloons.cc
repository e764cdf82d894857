/*
 * Carries out the steps computed by the tip rules: the event handlers pass in the current state,
 * and Apply stores the new one, creates, keeps or drops the single balloon, places it and reports
 * a changed state. A deferred balloon is created hidden and stays pending until StartupDone shows
 * it. The balloon is owned here and is also a child of the window, so guard_ tells whether it is
 * still alive.
 */
#include "ui/tip_balloons.h"

#include <QWidget>

#include "ui/balloon_tip.h"
#include "ui/scale.h"

namespace tamo {

TipBalloons::TipBalloons(QWidget* window, QWidget* add_pictures_button, QWidget* build_button,
                         int32_t state)
    : QObject(window),
      window_(window),
      add_button_(add_pictures_button),
      build_button_(build_button),
      state_(state) {
  // Only the add-pictures balloon is brought up at construction; a state that calls for another
  // one starts with none.
  if (BalloonForState(state_) == TipBalloon::kAddPictures)
    Apply({state_, TipBalloon::kAddPictures});
}

TipBalloons::~TipBalloons() {
  // The window may have deleted its child balloon already.
  if (!guard_) (void)balloon_.release();
}

void TipBalloons::Drop() {
  // Later: the balloon may be the sender of the click that closed it.
  if (balloon_) {
    // Hidden at once, because deleteLater waits for the event loop.
    balloon_->hide();
    balloon_.release()->deleteLater();
  }
  guard_ = nullptr;
}

BalloonTip* TipBalloons::shown() const {
  return balloon_ && !balloon_->isHidden() ? balloon_.get() : nullptr;
}

void TipBalloons::PicturesAdded(bool startup_phase) {
  Apply(TipOnPicturesAdded(state_, startup_phase));
}

void TipBalloons::StartupDone() {
  if (!pending_ || !balloon_) return;
  pending_ = false;
  Place();
  balloon_->show();
  balloon_->raise();
}

void TipBalloons::BuildStarted() { Apply(TipOnBuildStarted(state_)); }

void TipBalloons::Relayout() { Place(); }

void TipBalloons::Apply(const TipStep& step) {
  // Compared before state_ is overwritten; the signal goes out last, when the balloon already
  // matches the new state.
  const bool changed = step.state != state_;
  state_ = step.state;
  const BalloonKind want =
      step.balloon == TipBalloon::kBuild ? BalloonKind::kBuild : BalloonKind::kAddPictures;
  if (step.balloon == TipBalloon::kNone) {
    Drop();
    pending_ = false;
  } else if (!balloon_ || balloon_->kind() != want) {
    Drop();
    balloon_ = std::make_unique<BalloonTip>(want, window_);
    guard_ = balloon_.get();
    connect(balloon_.get(), &BalloonTip::closedByUser, this,
            [this] { Apply(TipOnBalloonClosed(state_)); });
    // The explicit hide keeps a deferred balloon from appearing together with its parent window.
    balloon_->hide();
  }
  if (balloon_) {
    pending_ = step.deferred;
    Place();
    if (!step.deferred) {
      balloon_->show();
      balloon_->raise();
    }
  }
  if (changed) emit stateChanged(state_);
}

void TipBalloons::Place() {
  // Button positions are mapped to the window because the balloon is its child. If the button is
  // gone, its QPointer is null and the balloon stays where it was.
  if (!balloon_) return;
  const double s = UiScale(window_);
  if (balloon_->kind() == BalloonKind::kAddPictures && add_button_) {
    const QPoint at = add_button_->mapTo(window_, QPoint(0, 0));
    balloon_->move(at.x() - ScaledUnits(95, s), at.y() - ScaledUnits(75, s));
  } else if (balloon_->kind() == BalloonKind::kBuild && build_button_) {
    const QPoint at = build_button_->mapTo(window_, QPoint(0, 0));
    balloon_->move(at.x() - ScaledUnits(5, s), at.y() - ScaledUnits(57, s));
  }
}

}  // namespace tamo
