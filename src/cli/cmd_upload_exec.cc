// `tamo-cli upload`: hands over to tamo-cli-upload beside this program (see upload_command.h).

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "cli/cli_util.h"
#include "cli/commands.h"
#include "cli/upload_command.h"

namespace tamo::cli {

int RunUpload(int argc, char** argv) {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  std::string program =
      ec ? std::string(kUploadProgram) : (self.parent_path() / kUploadProgram).string();
  std::vector<char*> args;
  // argv[0] is the subcommand's name, so "upload x" reaches the new program as its path, "upload"
  // and "x"; the closing null is how execv finds the end.
  args.push_back(program.data());
  for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  // On success execv replaces this process and doesn't return, so the lines below run only on
  // failure.
  execv(program.c_str(), args.data());
  PrintError("can't run " + program + ": " + std::strerror(errno));
  return 1;
}

}  // namespace tamo::cli
