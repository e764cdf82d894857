#include "cli/option_parser.h"

#include <getopt.h>

#include <cstring>
#include <string_view>

namespace tamo::cli {
namespace {

// getopt's value for the long form of specs[i] (above every character of a short option).
constexpr int kLongBase = 256;
// getopt's value for an operand when the options string starts with '-'.
constexpr int kOperand = 1;

// The name part of "--name=value".
std::string LongName(const char* arg) {
  std::string_view a = arg;
  return std::string(a.substr(0, a.find('=')));
}

// "--re" matching several long options, or none.
std::string UnknownLongOption(const char* arg, std::span<const OptionSpec> specs) {
  const std::string given = LongName(arg);
  const std::string_view prefix = std::string_view(given).substr(2);
  std::string matches;
  int count = 0;
  auto consider = [&](std::string_view name) {
    if (name.starts_with(prefix)) matches += (count++ ? ", --" : "--") + std::string(name);
  };
  for (const OptionSpec& s : specs) consider(s.long_name);
  consider("help");
  if (count > 1) return "option '" + given + "' is ambiguous (" + matches + ")";
  return "unknown option '" + given + "'";
}

}  // namespace

ParsedArguments ParseArguments(int argc, char** argv, std::span<const OptionSpec> specs) {
  // '-': operands come back in order, whatever POSIXLY_CORRECT says; ':': a missing value is
  // told apart from an unknown option.
  std::string shorts = "-:h";
  std::vector<option> longs;
  for (size_t i = 0; i < specs.size(); ++i) {
    const OptionSpec& s = specs[i];
    if (s.short_name) {
      shorts += s.short_name;
      if (s.takes_value()) shorts += ':';
    }
    longs.push_back(option{s.long_name, s.takes_value() ? required_argument : no_argument, nullptr,
                           kLongBase + static_cast<int>(i)});
  }
  longs.push_back(option{"help", no_argument, nullptr, 'h'});
  longs.push_back(option{nullptr, 0, nullptr, 0});

  auto spec_of = [&](int value) -> const OptionSpec* {
    if (value >= kLongBase && value < kLongBase + static_cast<int>(specs.size())) {
      return &specs[static_cast<size_t>(value - kLongBase)];
    }
    for (const OptionSpec& s : specs) {
      if (s.short_name && s.short_name == value) return &s;
    }
    return nullptr;
  };
  // How the user wrote the option getopt stopped at: "--output" or "-o".
  auto written = [](const OptionSpec& s, int value) {
    return value >= kLongBase ? "--" + std::string(s.long_name) : std::string{'-', s.short_name};
  };

  ParsedArguments out;
  auto fail = [&out](std::string message) {
    if (out.error.empty()) out.error = std::move(message);
  };
  opterr = 0;
  optind = 0;  // glibc's full reset, for a parser run before this one
  for (;;) {
    const int c = getopt_long(argc, argv, shorts.c_str(), longs.data(), nullptr);
    if (c == -1) break;
    if (c == kOperand) {
      out.operands.emplace_back(optarg);
    } else if (c == 'h') {
      out.help = true;
    } else if (c == ':') {
      const OptionSpec* s = spec_of(optopt);
      if (s) fail("option " + written(*s, optopt) + " needs " + s->value);
    } else if (c == '?') {
      if (optopt >= kLongBase) {
        if (const OptionSpec* s = spec_of(optopt)) {
          fail("option '--" + std::string(s->long_name) + "' takes no value");
        }
      } else if (optopt == 0) {
        fail(UnknownLongOption(argv[optind - 1], specs));
      } else if (optopt == 'h') {
        fail("option '--help' takes no value");
      } else {
        fail("unknown option '-" + std::string(1, static_cast<char>(optopt)) + "'");
      }
    } else if (const OptionSpec* s = spec_of(c)) {
      out.options.push_back(ParsedOption{s->id, s->takes_value() ? optarg : ""});
    }
  }
  for (int i = optind; i < argc; ++i) out.operands.emplace_back(argv[i]);
  optind = 0;
  return out;
}

}  // namespace tamo::cli
