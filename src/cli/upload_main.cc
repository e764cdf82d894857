// tamo-cli-upload: the upload command of tamo-cli in its own program (see upload_command.h).
// `tamo-cli upload ARGS` runs `tamo-cli-upload upload ARGS`; it may also be run directly.

#include <string_view>

#include "cli/upload_command.h"

int main(int argc, char** argv) {
  // Accept both "tamo-cli-upload upload ARGS" and "tamo-cli-upload ARGS".
  if (argc >= 2 && std::string_view(argv[1]) == "upload") {
    return tamo::cli::RunUploadCommand(argc - 1, argv + 1);
  }
  return tamo::cli::RunUploadCommand(argc, argv);
}
