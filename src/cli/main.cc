// tamo-cli: the command-line front end over libtamo.

#include <cstdio>
#include <string>
#include <string_view>

#include "cli/cli_util.h"
#include "cli/commands.h"

#ifndef TAMO_VERSION
// Used only when the build does not define TAMO_VERSION; --version prints it through %s, so it
// must be a C string.
#define TAMO_VERSION "0.0.0"
#endif

namespace tamo::cli {
namespace {

// One table serves both the help listing and the dispatch in main, so a row added here appears in
// both, and the row order is the order of the help.
constexpr Command kCommands[] = {
    {"build", "make a gallery from a workspace or from folders of pictures", RunBuild},
    {"new", "create a workspace file", RunNew},
    {"add", "add pictures or folders to a workspace", RunAdd},
    {"show", "print a workspace's settings and pictures", RunShow},
    {"set", "change settings of a workspace", RunSet},
    {"caption", "set a picture's captions in a workspace", RunCaption},
    {"relocate", "rewrite the picture paths of a workspace", RunRelocate},
    {"styles", "list the installed and saved styles", RunStyles},
    {"prefs", "show or change the preferences and FTP settings", RunPrefs},
    {"metadata", "print the EXIF and IPTC values of pictures", RunMetadata},
    {"thumbnail", "make one decorated thumbnail", RunThumbnail},
    {"upload", "upload a built gallery by FTP", RunUpload},
};

void PrintUsage(std::FILE* out) {
  std::fprintf(out,
               "Usage: tamo-cli COMMAND [OPTIONS] [ARGS]\n"
               "Turn folders of photographs into static web galleries.\n\n"
               "Commands:\n");
  for (const Command& c : kCommands) {
    // A string_view need not end in a NUL, hence the precision arguments, which printf takes as
    // int. Names are padded to ten columns: "add" gets seven spaces plus the separating one.
    std::fprintf(out, "  %-10.*s %.*s\n", static_cast<int>(c.name.size()), c.name.data(),
                 static_cast<int>(c.summary.size()), c.summary.data());
  }
  std::fprintf(out,
               "\nOptions:\n"
               "  -h, --help     show this help (COMMAND --help for a command's own)\n"
               "  --version      print the version\n");
}

}  // namespace
}  // namespace tamo::cli

int main(int argc, char** argv) {
  using namespace tamo::cli;
  if (argc < 2) {
    PrintUsage(stderr);
    return 2;
  }
  std::string_view first = argv[1];
  if (first == "-h" || first == "--help" || first == "help") {
    PrintUsage(stdout);
    return 0;
  }
  if (first == "--version" || first == "-V") {
    std::printf("tamo-cli %s\n", TAMO_VERSION);
    return 0;
  }
  for (const Command& c : kCommands) {
    // The name must match in full. Dropping one argument makes argv[0] the subcommand's name:
    // "tamo-cli show a" arrives with argc 3 and is passed on as argc 2 with "show" and "a".
    if (c.name == first) return c.run(argc - 1, argv + 1);
  }
  PrintError((first.starts_with("-") ? "unknown option '" : "unknown command '") +
             std::string(first) + "'");
  std::fprintf(stderr, "Try 'tamo-cli --help'.\n");
  return 2;
}
