#include "cli/cli_util.h"
#include "cli/commands.h"

namespace tamo::cli {

int RunNew(int, char**) {
  PrintError("this command is not available yet");
  return 1;
}

int RunAdd(int, char**) {
  PrintError("this command is not available yet");
  return 1;
}

int RunShow(int, char**) {
  PrintError("this command is not available yet");
  return 1;
}

int RunSet(int, char**) {
  PrintError("this command is not available yet");
  return 1;
}

int RunCaption(int, char**) {
  PrintError("this command is not available yet");
  return 1;
}

int RunStyles(int, char**) {
  PrintError("this command is not available yet");
  return 1;
}

int RunRelocate(int, char**) {
  PrintError("this command is not available yet");
  return 1;
}

}  // namespace tamo::cli
