// Small helpers shared by the tamo-cli subcommands: error lines, terminal questions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tamo::cli {

// Prints "tamo-cli: <message>" on stderr.
void PrintError(std::string_view message);

// Prints "tamo-cli: <message>" and a hint to use --help; returns the bad-usage exit code 2.
int UsageError(std::string_view command, std::string_view message);

// True when stderr is a terminal (progress bars only go there).
bool StderrIsTerminal();

// Shows `prompt` on the controlling terminal and reads one line from it (without its line end),
// with echo off when `hidden`. Nothing when there is no terminal or no line.
std::optional<std::string> AskTerminal(const char* prompt, bool hidden = false);

}  // namespace tamo::cli
