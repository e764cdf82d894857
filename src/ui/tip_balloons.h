// The first-run tip balloons of the main window, driven by the stored tip state: the "add
// pictures" balloon above the Add Pictures button while the state is 2, the "build" balloon
// beside the Build button once pictures are in (state 1), none after a build has started or the
// user has closed them. The rules are tip_state.h's; this object only places and shows the
// balloons. An object of the user interface thread, owned by the main window.
#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <memory>

#include "ui/balloon_tip.h"
#include "ui/rules/tip_state.h"

class QWidget;

namespace tamo {

class TipBalloons : public QObject {
  Q_OBJECT

 public:
  // `window` is the parent of the balloons and of both buttons.
  TipBalloons(QWidget* window, QWidget* add_pictures_button, QWidget* build_button, int32_t state);
  ~TipBalloons() override;

  // The state to store at exit.
  int32_t state() const { return state_; }
  // The balloon on screen, if any.
  BalloonTip* shown() const;

  // The picture list became non-empty.
  void PicturesAdded(bool startup_phase);
  // The start-up phase ended: a waiting balloon is shown.
  void StartupDone();
  // A build started: the balloons are closed for good.
  void BuildStarted();
  // The buttons moved: the balloon follows them.
  void Relayout();

 signals:
  void stateChanged(int32_t state);

 private:
  void Apply(const TipStep& step);
  void Place();
  void Drop();

  QWidget* window_;
  QPointer<QWidget> add_button_;
  QPointer<QWidget> build_button_;
  int32_t state_;
  std::unique_ptr<BalloonTip> balloon_;
  QPointer<BalloonTip> guard_;
  bool pending_ = false;
};

}  // namespace tamo
