// The option syntax of the subcommands, through `build`'s own parser: the forms of values,
// bundles, "--", where -h means help, and the usage errors in our own words.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <utility>
#include <vector>

#include "cli/build_options.h"
#include "cli/option_parser.h"

namespace tamo::cli {
namespace {

// Owns the texts that argv points into, as main's argv would.
class Argv {
 public:
  // The pointers are taken from the strings already stored in args_, which must not change
  // afterwards. A copied Argv would still point into the strings of its source, so build one in
  // place and keep it alive while argv() is in use.
  explicit Argv(std::vector<std::string> args) : args_(std::move(args)) {
    for (std::string& a : args_) pointers_.push_back(a.data());
    // As in main, argv ends with a null pointer that argc() does not count.
    pointers_.push_back(nullptr);
  }
  int argc() const { return static_cast<int>(args_.size()); }
  char** argv() { return pointers_.data(); }

 private:
  std::vector<std::string> args_;
  std::vector<char*> pointers_;
};

Result<BuildOptions> ParseBuild(std::vector<std::string> args) {
  // The command name takes the place of argv[0], so it never shows up among the inputs.
  args.insert(args.begin(), "build");
  Argv a(std::move(args));
  // The argument texts die with this function, so the options returned must hold their own copies.
  return ParseBuildOptions(a.argc(), a.argv());
}

using Settings = std::vector<std::pair<std::string, std::string>>;

TEST(BuildOptionFormsTest, EveryFormGivesTheSameOptions) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> inputs;
    std::string output;
    // Rows leave out the trailing fields they do not need, so 0 jobs and two false flags stand for
    // options not given.
    int jobs = 0;
    bool recursive = false, quiet = false;
  };
  const Case cases[] = {
      {{"pics", "-o", "out"}, {"pics"}, "out"},
      {{"pics", "--output", "out"}, {"pics"}, "out"},
      {{"pics", "--output=out"}, {"pics"}, "out"},
      {{"pics", "-oout"}, {"pics"}, "out"},
      {{"--out=out", "pics"}, {"pics"}, "out"},  // an unambiguous prefix
      {{"-rq", "pics"}, {"pics"}, "", 0, true, true},
      {{"-rqj4", "pics"}, {"pics"}, "", 4, true, true},  // a bundle ending in a value
      {{"pics", "-j", "4"}, {"pics"}, "", 4},
      {{"pics", "--jobs=4"}, {"pics"}, "", 4},
      // Operands around options keep their order.
      {{"a", "-r", "b", "-o", "out", "c"}, {"a", "b", "c"}, "out", 0, true},
      // A value is a value, whatever it looks like.
      {{"pics", "-o", "-h"}, {"pics"}, "-h"},
      {{"pics", "--output", "--quiet"}, {"pics"}, "--quiet"},
      {{"pics", "--output=-r"}, {"pics"}, "-r"},
      // After "--" every argument is an input.
      {{"-q", "--", "-x.jpg", "-h", "--"}, {"-x.jpg", "-h", "--"}, "", 0, false, true},
      {{"-", "pics"}, {"-", "pics"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Result<BuildOptions> o = ParseBuild(c.args);
    // Fatal, because the lines below read the options through o, which holds none after an error.
    ASSERT_TRUE(o.ok()) << o.error().message;
    EXPECT_FALSE(o->help);
    EXPECT_EQ(o->inputs, c.inputs);
    EXPECT_EQ(o->output, c.output);
    EXPECT_EQ(o->jobs, c.jobs);
    EXPECT_EQ(o->recursive, c.recursive);
    EXPECT_EQ(o->quiet, c.quiet);
  }
}

TEST(BuildOptionFormsTest, RepeatedAndValuedOptionsKeepEveryValueInOrder) {
  // A setting splits at its first '=', so "layout.title=a=b" gives the key layout.title and the
  // value "a=b". Both forms of --set feed one list, in the order typed, with the operand between
  // them left out.
  Result<BuildOptions> o = ParseBuild({"--set", "layout.rows=4", "pics", "--set=image.width=800",
                                       "--set", "layout.title=a=b", "--overwrite=never",
                                       "--memory-limit", "512M", "--json", "--pages", "--images"});
  ASSERT_TRUE(o.ok()) << o.error().message;
  EXPECT_EQ(o->settings,
            (Settings{{"layout.rows", "4"}, {"image.width", "800"}, {"layout.title", "a=b"}}));
  EXPECT_EQ(o->overwrite, kOverwriteNever);
  // The suffix M counts in units of 2^20, so 512M is 536870912 bytes.
  EXPECT_EQ(o->memory_limit, 512u << 20);
  EXPECT_TRUE(o->json);
  // Each of the two options adds its own bit to the request; the second does not replace the
  // first.
  EXPECT_EQ(o->request, kBuildPages | kBuildImages);
}

TEST(BuildOptionFormsTest, HelpOnlyWhereItStandsAsAnOption) {
  struct Case {
    std::vector<std::string> args;
    bool help;
  };
  const Case cases[] = {
      {{"pics", "-h"}, true},        {{"--help"}, true},  // no input needed for help
      {{"-rh", "pics"}, true},                            // inside a bundle
      {{"--bogus", "-h"}, true},                          // help wins over a usage error
      {{"pics", "--he"}, true},                           // a prefix of --help
      {{"pics", "-o", "-h"}, false}, {{"pics", "--set", "--help"}, false},
      {{"--", "-h"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Result<BuildOptions> o = ParseBuild(c.args);
    if (c.help) {
      ASSERT_TRUE(o.ok()) << o.error().message;
      EXPECT_TRUE(o->help);
    } else {
      // A false row may parse or fail, as long as it does not ask for help. "--set --help" takes
      // "--help" as its value and is refused for having no '=', while "-- -h" parses with "-h" as
      // an input.
      EXPECT_FALSE(o.ok() && o->help);
    }
  }
}

TEST(BuildOptionFormsTest, UsageErrorsNameTheOptionAsTyped) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // A missing value is reported under the spelling used, -o or --output, but a bad value under the
  // long name, so "-j 4x" speaks of --jobs. In a bundle only the failing letter is named: "-rz"
  // gives '-z'. "--re" fails because two long names begin with it, unlike "--out" above, which
  // fits one.
  const Case cases[] = {
      {{"pics", "--bogus"}, "unknown option '--bogus'"},
      {{"pics", "--bogus=1"}, "unknown option '--bogus'"},
      {{"pics", "-rz"}, "unknown option '-z'"},
      {{"pics", "--re"}, "option '--re' is ambiguous (--recursive, --rebuild-all)"},
      {{"pics", "--quiet=yes"}, "option '--quiet' takes no value"},
      {{"pics", "--help=yes"}, "option '--help' takes no value"},
      {{"pics", "-o"}, "option -o needs a folder"},
      {{"pics", "--output"}, "option --output needs a folder"},
      {{"pics", "-rqj"}, "option -j needs a number"},
      {{"pics", "--output="}, "--output takes a folder, not an empty name"},
      {{"pics", "--jobs=0"}, "--jobs takes a number from 1 to 1024, not '0'"},
      {{"pics", "-j", "4x"}, "--jobs takes a number from 1 to 1024, not '4x'"},
      {{"pics", "--set", "novalue"}, "--set takes KEY=VALUE, not 'novalue'"},
      {{"pics", "--overwrite", "maybe"}, "--overwrite takes always, never or ask, not 'maybe'"},
      {{"-q"}, "name a workspace file or a folder of pictures"},
      // The first error is the one told.
      {{"--bogus", "-z", "pics"}, "unknown option '--bogus'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Result<BuildOptions> o = ParseBuild(c.args);
    // The message can be read only from a failed result, so a row that parses has to stop here.
    ASSERT_FALSE(o.ok());
    EXPECT_EQ(o.error().message, c.error);
  }
}

TEST(BuildOptionFormsTest, EachParseStartsAfresh) {
  // A parse that stopped inside a bundle leaves getopt's state there; the next parse of other
  // arguments must not continue from it.
  ASSERT_FALSE(ParseBuild({"-zr", "pics"}).ok());
  Result<BuildOptions> o = ParseBuild({"-q", "pics"});
  ASSERT_TRUE(o.ok()) << o.error().message;
  // An r carried over from the first call's bundle would turn this on.
  EXPECT_FALSE(o->recursive);
  EXPECT_TRUE(o->quiet);
  EXPECT_EQ(o->inputs, std::vector<std::string>{"pics"});
}

TEST(BuildOptionFormsTest, OptionsAfterOperandsCountWhateverPosixlyCorrectSays) {
  // With this variable set, glibc's getopt stops at the first operand, which would make "-o" and
  // "out" two more inputs after "pics".
  setenv("POSIXLY_CORRECT", "1", 1);
  Result<BuildOptions> o = ParseBuild({"pics", "-o", "out"});
  // Unset before the first assertion: a fatal failure returns at once and would leave the variable
  // set for later tests in this process.
  unsetenv("POSIXLY_CORRECT");
  ASSERT_TRUE(o.ok()) << o.error().message;
  EXPECT_EQ(o->inputs, std::vector<std::string>{"pics"});
  EXPECT_EQ(o->output, "out");
}

TEST(OptionParserTest, ACommandWithoutOptionsStillKnowsHelpAndDoubleDash) {
  // The option table passed is empty, so "--" has to be handled by the parser itself. It vanishes
  // from the operands, and "-old" and "-h" after it stay plain names.
  Argv a({"relocate", "ws.gw", "--", "-old", "-h"});
  ParsedArguments p = ParseArguments(a.argc(), a.argv(), {});
  EXPECT_FALSE(p.help);
  EXPECT_EQ(p.error, "");
  EXPECT_EQ(p.operands, (std::vector<std::string>{"ws.gw", "-old", "-h"}));

  // Without "--" the word is read as a bundle of o, l and d, and the error names its first letter.
  Argv b({"relocate", "ws.gw", "-old", "new"});
  EXPECT_EQ(ParseArguments(b.argc(), b.argv(), {}).error, "unknown option '-o'");
}

}  // namespace
}  // namespace tamo::cli
