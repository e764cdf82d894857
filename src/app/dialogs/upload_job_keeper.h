// Keeps upload jobs whose dialog has gone while their worker still runs (a close forced after
// the grace period, or a finished run whose thread is still winding down) and lets each go
// once its worker has finished, so that the user interface thread never waits for a server.
// Destroying the keeper aborts what is left and waits for it (the program's exit). An object
// of the user interface thread, owned by the main window.
#pragma once

#include <QObject>
#include <QTimer>
#include <memory>
#include <vector>

namespace tamo {

class UploadJob;

class UploadJobKeeper : public QObject {
  Q_OBJECT

 public:
  explicit UploadJobKeeper(QObject* parent = nullptr);
  ~UploadJobKeeper() override;

  void Keep(std::shared_ptr<UploadJob> job);
  // Jobs still kept.
  size_t size() const { return jobs_.size(); }

 private:
  void DropFinished();

  std::vector<std::shared_ptr<UploadJob>> jobs_;
  QTimer timer_;
};

}  // namespace tamo
