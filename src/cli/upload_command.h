// `tamo-cli upload` runs in its own program, tamo-cli-upload, so that the FTP and secret-store
// libraries are loaded only for uploads and not on every start of tamo-cli.
#pragma once

namespace tamo::cli {

// The upload command proper: the arguments after "upload" (argv[0] is the command's name).
int RunUploadCommand(int argc, char** argv);

// The program beside tamo-cli that runs it.
inline constexpr char kUploadProgram[] = "tamo-cli-upload";

}  // namespace tamo::cli
