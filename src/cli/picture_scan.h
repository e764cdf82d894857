// The command line finds pictures with the shared folder scan (shell/picture_scan.h).
#pragma once

#include "shell/picture_scan.h"

namespace tamo::cli {

using tamo::IsSupportedPicture;
using tamo::ScanPictureFolder;

}  // namespace tamo::cli
