/*
 * Sets up an upload and steers it from outside the worker thread. StartUpload tidies and checks
 * the request, builds the job, then adds the session and last the thread, so the worker finds
 * everything in place. Aborts and answers reach the worker through fields of the job, followed by
 * a wake-up in case it is waiting on an overwrite question.
 */
#include "publish/upload_job.h"

#include "publish/ftp_settings.h"
#include "publish/upload_request_check.h"
#include "publish/upload_worker.h"

namespace tamo {

UploadJob::UploadJob(Key, UploadRequest request, std::unique_ptr<FtpSession> session)
    : request_(std::move(request)), session_(std::move(session)) {
  id_ = request_.job_id;
  overwrite_action_ = request_.overwrite ? kUploadOverwriteAll : kUploadAskOverwrite;
  folders_ =
      BuildUploadFolders(request_.output_folder, request_.subfolders, request_.remote_directory);
}

UploadJob::~UploadJob() {
  abort_.store(true);
  answer_cv_.notify_all();
  Join();
}

void UploadJob::Join() {
  if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
}

std::shared_ptr<UploadJob> StartUpload(UploadRequest request) {
  request.server = NormaliseServer(request.server);
  request.user = TrimSpaces(request.user);
  request.remote_directory = NormaliseRemoteDirectory(request.remote_directory);
  if (request.port == 0) request.port = kFtpDefaultPort;
  if (!CheckUploadRequest(request).ok()) return nullptr;

  auto job = std::make_shared<UploadJob>(UploadJob::Key(), std::move(request), nullptr);
  FtpLogin login{job->request_.server, job->request_.port, job->request_.user,
                 job->request_.password, job->request_.passive};
  // Made after the job because the session takes the address of the job's abort flag.
  job->session_ =
      std::make_unique<FtpSession>(std::move(login), job->request_.timeouts, &job->abort_);
  if (!job->session_->ok()) return nullptr;
  // A shared pointer here would let the worker keep its own job alive, and dropping the front
  // end's reference would no longer abort the run.
  UploadJob* raw = job.get();
  job->worker_ = std::thread([raw] { UploadWorker(*raw).Run(); });
  return job;
}

void AbortUpload(UploadJob& job) {
  job.abort_.store(true);
  job.answer_cv_.notify_all();
}

void AnswerOverwrite(UploadJob& job, int action) {
  if (action < kUploadAskOverwrite || action > kUploadOverwriteNone) return;
  {
    std::lock_guard<std::mutex> lock(job.answer_mutex_);
    // The action outlasts its question: 3 or 4 settles later clashes too, while 2 makes ShouldSend
    // ask again.
    job.overwrite_action_ = action;
    job.answered_ = true;
  }
  job.answer_cv_.notify_all();
}

}  // namespace tamo
