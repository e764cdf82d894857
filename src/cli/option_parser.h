// The command-line syntax every tamo-cli subcommand shares, on glibc's getopt_long: long
// options as "--name value" or "--name=value" (and any unambiguous prefix of the name), short
// options alone, bundled ("-rq") or with their value attached ("-j4", "-oOUT"), operands
// anywhere among the options in their given order, and "--" ending the options. A value is
// whatever follows an option that takes one, "-h" included; after "--" everything is an
// operand. getopt's own messages are silenced: the caller prints ours.
//
// getopt keeps its state in globals; ParseArguments resets them and belongs to the main thread.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace tamo::cli {

struct OptionSpec {
  int id;                 // what ParsedOption::id says for this option
  const char* long_name;  // without the leading "--"
  char short_name = 0;    // 0: no short form
  // What the option's value is, for the message when it is missing ("a file name"); null:
  // the option takes no value.
  const char* value = nullptr;
  bool takes_value() const { return value != nullptr; }
};

struct ParsedOption {
  int id;
  std::string value;  // empty for an option without a value
};

struct ParsedArguments {
  bool help = false;                  // -h or --help stood as an option
  std::vector<ParsedOption> options;  // in command-line order; repeats kept
  std::vector<std::string> operands;  // in command-line order
  std::string error;                  // the first usage error; empty when there was none
};

// Parses the arguments after a subcommand's name (argv[0] is the name and is skipped). -h and
// --help are known to every command. Every argument is read even after an error, so that a
// --help anywhere still shows the help.
ParsedArguments ParseArguments(int argc, char** argv, std::span<const OptionSpec> specs);

}  // namespace tamo::cli
