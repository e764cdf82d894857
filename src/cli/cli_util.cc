#include "cli/cli_util.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace tamo::cli {

void PrintError(std::string_view message) {
  std::fprintf(stderr, "tamo-cli: %.*s\n", static_cast<int>(message.size()), message.data());
}

int UsageError(std::string_view command, std::string_view message) {
  PrintError(message);
  std::fprintf(stderr, "Try 'tamo-cli %.*s --help'.\n", static_cast<int>(command.size()),
               command.data());
  return 2;
}

bool WantsHelp(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "-h" || a == "--help") return true;
  }
  return false;
}

bool StderrIsTerminal() { return isatty(STDERR_FILENO) == 1; }

}  // namespace tamo::cli
