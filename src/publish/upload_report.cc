/*
 * Maps a run's result code to its status line; the returned views point at string literals, so
 * they stay valid for the whole program.
 */
#include "publish/upload_report.h"

namespace tamo {

std::string_view UploadResultText(int result) {
  switch (result) {
    case kUploadDone:
      return "Files have been uploaded";
    case kUploadCancelled:
      return "The upload has been canceled by user";
    case kUploadConnectionFailed:
      return "FTP server connection failed";
    case kUploadLoginRefused:
      return "Connection failed: Incorrect user name or password";
    case kUploadServerNotFound:
      return "Connection failed: Incorrect server name";
    case kUploadCloseFailed:
      return "Close FTP server connection error";
    // Also the result when a local folder cannot be listed in mid-run, not just when the count is
    // zero.
    case kUploadNoFiles:
      return "No files found to transfer";
    case kUploadRemoteFolderFailed:
      return "Can't create remote FTP directory";
    case kUploadListFailed:
      return "Can't read remote FTP directory";
    case kUploadLeaveFolderFailed:
      return "Transfer file error";
    default:
      return "";
  }
}

}  // namespace tamo
