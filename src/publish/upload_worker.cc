#include "publish/upload_worker.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include "platform/paths.h"
#include "platform/regular_file.h"

namespace tamo {
namespace {

constexpr size_t kChunkSize = 1024;
constexpr auto kPollInterval = std::chrono::milliseconds(100);

}  // namespace

void UploadWorker::Report(UploadReportKind kind, uint64_t value, std::string name) {
  UploadReport report{job_.id_, kind, value, std::move(name), nullptr};
  if (job_.request_.on_report) job_.request_.on_report(report);
  if (auto queue = job_.request_.reports.lock()) queue->Push(std::move(report));
}

void UploadWorker::ReportFileFailed(const std::string& name) {
  auto signal = std::make_shared<DeliverySignal>();
  {
    UploadReport report{job_.id_, UploadReportKind::kFileFailed, 0, name,
                        std::make_shared<DeliveryReceipt>(signal)};
    if (job_.request_.on_report) job_.request_.on_report(report);
    if (auto queue = job_.request_.reports.lock()) queue->Push(std::move(report));
  }
  // Wait until the front end has taken the name; a report dropped unread releases us too. An
  // abort ends the wait so that a front end that stopped reading cannot hold the run.
  while (!signal->WaitFor(kPollInterval)) {
    if (aborted()) break;
  }
}

void UploadWorker::Run() {
  int result = Upload();
  // A run that broke off names every file it did not get to, so that nothing is left out
  // unseen; after an abort the user knows why.
  if (connected_ && result != kUploadDone && !aborted()) ReportUnsentFiles();
  listing_.clear();
  // A failed QUIT only matters for a run that otherwise went well.
  if (connected_ && !ftp_.Quit() && result == kUploadDone) result = kUploadCloseFailed;
  if (aborted()) result = kUploadCancelled;
  Report(UploadReportKind::kFinished, static_cast<uint64_t>(result));
  job_.finished_.store(true);
}

int UploadWorker::Upload() {
  const std::vector<UploadFolder>& folders = job_.folders_;
  UploadCount count = CountUploadFiles(folders);
  if (count.files == 0) return kUploadNoFiles;
  Report(UploadReportKind::kFileCount, count.files);
  Report(UploadReportKind::kTotalBytes, count.bytes);
  Report(UploadReportKind::kConnecting);
  int rc = ftp_.Connect();
  if (rc != 0) return rc;
  connected_ = true;

  bytes_done_ = 0;
  for (size_t i = 0; i < folders.size(); ++i) {
    folder_ = i;
    files_.clear();
    files_listed_ = false;
    next_file_ = 0;
    int levels = 0;
    bool created = false;
    if (!folders[i].remote.empty()) {
      Report(UploadReportKind::kOpeningRemoteFolder);
      if (!EnterRemoteFolder(folders[i].remote, levels, created, true)) {
        return kUploadRemoteFolderFailed;
      }
    }
    if (created) {
      listing_.clear();  // a new folder is empty
    } else {
      Report(UploadReportKind::kReadingRemoteFolder);
      if (!ftp_.ListFiles(listing_)) return kUploadListFailed;
    }
    auto files = ListLocalFiles(folders[i].local);
    if (!files) return kUploadNoFiles;
    files_ = std::move(*files);
    files_listed_ = true;
    while (next_file_ < files_.size()) {
      if (aborted()) break;
      const LocalFile& file = files_[next_file_++];
      Report(UploadReportKind::kFileStart, file.size, file.name);
      if (ShouldSend(file) && !SendFile(i, file)) {
        ReportFileFailed(ShownName(i, file.name));
        // Without the control connection every further step would fail the same way.
        if (ftp_.connection_lost()) return kUploadConnectionFailed;
      }
      if (aborted()) break;
    }
    if (aborted() && job_.request_.delete_sent_on_abort) {
      Report(UploadReportKind::kRemovingSentFiles);
      DeleteSentFiles(i);
    }
    if (!ClimbBack(levels)) return kUploadLeaveFolderFailed;
    if (aborted()) {
      if (job_.request_.delete_sent_on_abort) {
        for (size_t j = 0; j < i; ++j) {
          int earlier_levels = 0;
          bool unused = false;
          if (folders[j].remote.empty()) {
            DeleteSentFiles(j);
          } else if (EnterRemoteFolder(folders[j].remote, earlier_levels, unused, false)) {
            DeleteSentFiles(j);
            if (!ClimbBack(earlier_levels)) break;
          }
        }
      }
      return kUploadCancelled;
    }
  }
  return kUploadDone;
}

bool UploadWorker::EnterRemoteFolder(std::string_view path, int& levels, bool& created,
                                     bool create) {
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (part.empty()) continue;  // "a//b" names the same folder as "a/b"
    // Only the first walk of a folder stops on an abort; the clean-up walk must get there.
    if (create && aborted()) return false;
    ++levels;
    if (ftp_.ChangeDirectory(part)) continue;
    if (!create) return false;
    created = true;
    if (!ftp_.MakeDirectory(part) || !ftp_.ChangeDirectory(part)) return false;
  }
  return true;
}

bool UploadWorker::ClimbBack(int levels) {
  for (int i = 0; i < levels; ++i) {
    if (!ftp_.ChangeDirectory("..")) return false;
  }
  return true;
}

bool UploadWorker::ShouldSend(const LocalFile& file) {
  bool exists = std::any_of(listing_.begin(), listing_.end(), [&](const std::string& remote) {
    return EqualsIgnoreCase(remote, file.name);
  });
  if (!exists) return true;
  int action;
  {
    std::lock_guard<std::mutex> lock(job_.answer_mutex_);
    action = job_.overwrite_action_;
  }
  if (action == kUploadAskOverwrite || action == kUploadSkipOne) action = AskOverwrite(file.name);
  if (action == kUploadAskOverwrite || action == kUploadOverwriteAll) return true;
  bytes_done_ += file.size;
  ReportBytesDone();
  return false;
}

int UploadWorker::AskOverwrite(const std::string& name) {
  {
    std::lock_guard<std::mutex> lock(job_.answer_mutex_);
    job_.answered_ = false;
  }
  Report(UploadReportKind::kOverwriteQuestion, 0, name);
  std::unique_lock<std::mutex> lock(job_.answer_mutex_);
  // No time limit for the user, but an abort or a front end that has gone ends the wait; the
  // file is then skipped.
  while (!job_.answered_) {
    if (aborted()) return kUploadSkipOne;
    if (job_.request_.reports.expired() && !job_.request_.on_report) return kUploadSkipOne;
    job_.answer_cv_.wait_for(lock, kPollInterval);
  }
  job_.answered_ = false;
  return job_.overwrite_action_;
}

bool UploadWorker::SendFile(size_t folder, const LocalFile& file) {
  std::string path = job_.folders_[folder].local + file.name;
  // Only regular files are sent: a FIFO in the folder must not stall the upload.
  Result<UniqueFile> opened = OpenRegularFileStream(path);
  if (!opened) return false;
  UniqueFile& in = *opened;

  size_t last_read = 0;
  bool read_error = false;
  bool started = false;
  auto next_chunk = [&](std::span<char> buffer) -> long {
    // The abort is checked after every chunk the server has taken.
    if (started && aborted()) return 0;
    started = true;
    size_t n = std::fread(buffer.data(), 1, std::min(kChunkSize, buffer.size()), in.get());
    if (n == 0 && std::ferror(in.get())) {
      read_error = true;
      return 0;
    }
    last_read = n;
    if (n > 0) {
      bytes_done_ += n;
      ReportBytesDone();
    }
    return static_cast<long>(n);
  };
  FtpSession::SendStatus status = ftp_.Send(file.name, next_chunk);
  in.reset();

  if (status == FtpSession::SendStatus::kOpenFailed) {
    bytes_done_ += file.size;
    ReportBytesDone();
    return false;
  }
  if (status == FtpSession::SendStatus::kFailed) return false;
  // A read error would leave a shortened copy that looks complete: take it away and say so.
  if (read_error) {
    (void)ftp_.DeleteFile(file.name);
    return false;
  }
  // The last read filled a whole chunk, so the end of the file was not reached.
  if (aborted() && last_read == kChunkSize) {
    (void)ftp_.DeleteFile(file.name);
    return true;
  }
  sent_.push_back({folder, file.name});
  return true;
}

std::string UploadWorker::ShownName(size_t folder, const std::string& name) const {
  if (folder == 0 || folder > job_.request_.subfolders.size()) return name;
  return job_.request_.subfolders[folder - 1] + "/" + name;
}

void UploadWorker::ReportUnsentFiles() {
  const std::vector<UploadFolder>& folders = job_.folders_;
  for (size_t i = folder_; i < folders.size(); ++i) {
    std::vector<LocalFile> files;
    size_t from = 0;
    if (i == folder_ && files_listed_) {
      files = files_;
      from = next_file_;
    } else if (auto listed = ListLocalFiles(folders[i].local)) {
      files = std::move(*listed);
    }
    for (size_t k = from; k < files.size(); ++k) {
      if (aborted()) return;
      ReportFileFailed(ShownName(i, files[k].name));
    }
  }
}

void UploadWorker::DeleteSentFiles(size_t current_folder) {
  for (const SentFile& f : sent_) {
    if (f.folder == current_folder) (void)ftp_.DeleteFile(f.name);
  }
}

}  // namespace tamo
