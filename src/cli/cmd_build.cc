#include "cli/cli_util.h"
#include "cli/commands.h"

namespace tamo::cli {

int RunBuild(int, char**) {
  PrintError("this command is not available yet");
  return 1;
}

}  // namespace tamo::cli
