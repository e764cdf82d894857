// The subcommands of tamo-cli. Each takes the arguments after its own name (argv[0] is the
// subcommand's name) and returns the exit code: 0 success, 1 a failed job, 2 bad usage.
#pragma once

#include <string_view>

namespace tamo::cli {

struct Command {
  std::string_view name;
  std::string_view summary;
  int (*run)(int argc, char** argv);
};

int RunBuild(int argc, char** argv);
int RunMetadata(int argc, char** argv);
int RunThumbnail(int argc, char** argv);
int RunUpload(int argc, char** argv);
int RunNew(int argc, char** argv);
int RunAdd(int argc, char** argv);
int RunShow(int argc, char** argv);
int RunSet(int argc, char** argv);
int RunCaption(int argc, char** argv);
int RunStyles(int argc, char** argv);
int RunRelocate(int argc, char** argv);
int RunPrefs(int argc, char** argv);

}  // namespace tamo::cli
