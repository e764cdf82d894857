// The texts of an upload run that end up inside FTP commands — server, user name, password,
// remote directory and subfolder names — are checked before anything connects: a CR or LF
// would end the command early and let the rest of the text run as commands of its own, and a
// NUL would cut it short. Pure functions; any thread.
#pragma once

#include <string_view>

#include "platform/result.h"
#include "publish/upload_job.h"

namespace tamo {

// Fails, naming `what`, when `text` holds a CR, LF or NUL byte.
Status CheckFtpCommandText(std::string_view what, std::string_view text);

// Every text of the request that reaches the server, checked as above.
Status CheckUploadRequest(const UploadRequest& request);

}  // namespace tamo
