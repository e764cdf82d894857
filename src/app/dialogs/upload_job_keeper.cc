#include "app/dialogs/upload_job_keeper.h"

#include <algorithm>

#include "publish/upload_job.h"

namespace tamo {

UploadJobKeeper::UploadJobKeeper(QObject* parent) : QObject(parent) {
  timer_.setInterval(250);
  connect(&timer_, &QTimer::timeout, this, &UploadJobKeeper::DropFinished);
}

UploadJobKeeper::~UploadJobKeeper() = default;

void UploadJobKeeper::Keep(std::shared_ptr<UploadJob> job) {
  if (!job) return;
  jobs_.push_back(std::move(job));
  DropFinished();
}

void UploadJobKeeper::DropFinished() {
  // A finished job's worker has sent its last report and only closes up, so letting go of it
  // (which joins the thread) costs no wait on the network.
  std::erase_if(jobs_, [](const std::shared_ptr<UploadJob>& job) { return job->finished(); });
  if (jobs_.empty()) {
    timer_.stop();
  } else if (!timer_.isActive()) {
    timer_.start();
  }
}

}  // namespace tamo
