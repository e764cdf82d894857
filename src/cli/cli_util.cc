/*
 * Gives the subcommands one form of error line on stderr and a way to question the user directly.
 * AskTerminal talks to the controlling terminal, so a question still works with stdin or stdout
 * redirected.
 */
#include "cli/cli_util.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace tamo::cli {

void PrintError(std::string_view message) {
  // A string_view need not end in a zero byte, so the length goes along as the precision.
  std::fprintf(stderr, "tamo-cli: %.*s\n", static_cast<int>(message.size()), message.data());
}

int UsageError(std::string_view command, std::string_view message) {
  PrintError(message);
  std::fprintf(stderr, "Try 'tamo-cli %.*s --help'.\n", static_cast<int>(command.size()),
               command.data());
  return 2;
}

bool StderrIsTerminal() { return isatty(STDERR_FILENO) == 1; }

std::optional<std::string> AskTerminal(const char* prompt, bool hidden) {
  std::FILE* tty = std::fopen("/dev/tty", "r+");
  if (!tty) return std::nullopt;
  std::fputs(prompt, tty);
  std::fflush(tty);
  termios old{};
  bool restore = false;
  if (hidden && tcgetattr(fileno(tty), &old) == 0) {
    termios quiet = old;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    restore = tcsetattr(fileno(tty), TCSAFLUSH, &quiet) == 0;
  }
  char buf[512];
  bool got = std::fgets(buf, sizeof(buf), tty) != nullptr;
  // Echo comes back before the result is checked, so end of input can't leave the terminal silent.
  if (restore) {
    tcsetattr(fileno(tty), TCSAFLUSH, &old);
    std::fputs("\n", tty);
  }
  std::fclose(tty);
  if (!got) return std::nullopt;
  std::string line(buf);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

}  // namespace tamo::cli
