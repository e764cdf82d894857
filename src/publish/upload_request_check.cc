/*
 * Scans the texts of a request in a fixed order and stops at the first bad one, so the error names
 * a single field even when several would fail.
 */
#include "publish/upload_request_check.h"

#include <string>

namespace tamo {

Status CheckFtpCommandText(std::string_view what, std::string_view text) {
  // The explicit length 3 keeps the NUL in the search set; measured as a C string, the literal
  // would end before it.
  if (text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos) {
    return Status::Ok();
  }
  return Error{std::string(what) +
               " holds a line break or a NUL byte, which an FTP command cannot carry"};
}

Status CheckUploadRequest(const UploadRequest& request) {
  struct Field {
    const char* what;
    std::string_view text;
  };
  const Field fields[] = {{"the server name", request.server},
                          {"the user name", request.user},
                          {"the password", request.password},
                          {"the remote directory", request.remote_directory}};
  for (const Field& f : fields) {
    if (Status s = CheckFtpCommandText(f.what, f.text); !s.ok()) return s;
  }
  for (const std::string& name : request.subfolders) {
    if (Status s = CheckFtpCommandText("the subfolder name", name); !s.ok()) return s;
  }
  return Status::Ok();
}

}  // namespace tamo
