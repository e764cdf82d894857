// The option syntax through the staged tamo-cli, for two subcommands besides build: values in
// every form, files whose names start with '-' after "--", -h as a value, and usage errors as
// our one line plus the hint, with nothing of getopt's own on stderr.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "tests/metadata/tool_run.h"

namespace fs = std::filesystem;

namespace tamo {
namespace {

using testing::Quote;
using testing::RunShell;

// Runs the staged program once per table row and compares its exit code, stdout and stderr.
// SetUp() makes a private folder with one picture under two names, Cli() runs a command there and
// returns the two streams apart, and each test walks its own table. Rows of a test share that
// folder, so each row that writes a file uses its own output name. Exit code 2 marks a usage
// error, 1 a file that cannot be opened.
const std::string kCli = std::string(TAMO_STAGE_BIN) + "/tamo-cli";

class CliOptionForms : public ::testing::Test {
 protected:
  void SetUp() override {
    Result<std::string> dir = MakePrivateTempFolder("tamo-cli-options-");
    ASSERT_TRUE(dir.ok());
    dir_ = *dir;
    ASSERT_EQ(RunShell("/usr/bin/convert -size 96x64 gradient:red-blue " + Quote(dir_ + "/pic.jpg"))
                  .exit_code,
              0);
    // The same valid picture under a name like an option, so a row that fails on it fails over the
    // name and not the contents.
    fs::copy_file(dir_ + "/pic.jpg", dir_ + "/-x.jpg");
  }
  void TearDown() override { fs::remove_all(dir_); }

  struct Run {
    int code;
    std::string out, err;
  };
  // tamo-cli with `args` (each quoted) in the test's folder.
  Run Cli(const std::vector<std::string>& args) const {
    // HOME points into the test folder, which keeps anything looked up there apart from the user's
    // own files.
    std::string line = "cd " + Quote(dir_) + " && HOME=" + Quote(dir_) + " " + kCli;
    for (const std::string& a : args) line += " " + Quote(a);
    // Stderr goes to a file because the tables compare it separately from stdout; the relative
    // name works because the line starts with a cd.
    testing::RunResult r = RunShell(line + " 2>stderr.txt");
    std::ifstream f(dir_ + "/stderr.txt");
    Run run{r.exit_code, r.out, std::string(std::istreambuf_iterator<char>(f), {})};
    fs::remove(dir_ + "/stderr.txt");
    return run;
  }
  // A JPEG starts with the bytes FF D8. A missing file or one shorter than two bytes fails the
  // read and gives false.
  bool IsJpeg(const std::string& name) const {
    std::ifstream f(dir_ + "/" + name, std::ios::binary);
    char magic[2] = {};
    return f.read(magic, 2) && magic[0] == '\xFF' && magic[1] == '\xD8';
  }

  std::string dir_;
};

// Builds the whole stderr of a usage error, so "unknown option '-x'" for metadata must be followed
// by "Try 'tamo-cli metadata --help'." and nothing more.
std::string Usage(const std::string& command, const std::string& message) {
  return "tamo-cli: " + message + "\nTry 'tamo-cli " + command + " --help'.\n";
}

TEST_F(CliOptionForms, Metadata) {
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string out_has;  // a part of stdout
    std::string err;      // all of stderr
  };
  // The same text changes meaning with "--": after it "-h" is a file that cannot be opened (1, no
  // hint), while "-x.jpg" without it is read as option -x (2, with the hint).
  const Case cases[] = {
      {{"metadata", "--", "-x.jpg"}, 0, "-x.jpg:\n  no EXIF or IPTC metadata\n", ""},
      {{"metadata", "pic.jpg", "--json"}, 0, "{\"file\": \"pic.jpg\", \"opened\": true", ""},
      {{"metadata", "--js", "--", "-x.jpg"}, 0, "{\"file\": \"-x.jpg\"", ""},
      {{"metadata", "pic.jpg", "-h"}, 0, "Usage: tamo-cli metadata", ""},
      {{"metadata", "--", "-h"}, 1, "", "tamo-cli: cannot open '-h': No such file or directory\n"},
      {{"metadata", "-x.jpg"}, 2, "", Usage("metadata", "unknown option '-x'")},
      {{"metadata", "--bogus", "pic.jpg"}, 2, "", Usage("metadata", "unknown option '--bogus'")},
      {{"metadata", "--json=1", "pic.jpg"},
       2,
       "",
       Usage("metadata", "option '--json' takes no value")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Run r = Cli(c.args);
    EXPECT_EQ(r.code, c.code);
    // Rows with an empty out_has match any stdout, so the error rows are judged by code and stderr
    // alone.
    EXPECT_NE(r.out.find(c.out_has), std::string::npos) << r.out;
    EXPECT_EQ(r.err, c.err);
  }
}

TEST_F(CliOptionForms, Thumbnail) {
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string written;  // the file made; empty: none
    std::string err;
  };
  const Case cases[] = {
      {{"thumbnail", "pic.jpg", "--output=a.jpg"}, 0, "a.jpg", ""},
      {{"thumbnail", "-ob.jpg", "pic.jpg"}, 0, "b.jpg", ""},
      {{"thumbnail", "--rotate=1", "--highlighted", "pic.jpg", "--out", "c.jpg"}, 0, "c.jpg", ""},
      {{"thumbnail", "-o", "d.jpg", "--", "-x.jpg"}, 0, "d.jpg", ""},
      // The value of -o, not a request for help.
      {{"thumbnail", "pic.jpg", "-o", "-h"}, 0, "-h", ""},
      // After "--", "-o" is a second picture.
      {{"thumbnail", "--", "-x.jpg", "-o", "e.jpg"},
       2,
       "",
       Usage("thumbnail", "only one picture at a time")},
      {{"thumbnail", "pic.jpg", "-o"}, 2, "", Usage("thumbnail", "option -o needs a file name")},
      {{"thumbnail", "pic.jpg", "--preset"},
       2,
       "",
       Usage("thumbnail", "option --preset needs a name or a file")},
      {{"thumbnail", "pic.jpg", "-o", "f.jpg", "--rotate", "5"},
       2,
       "",
       Usage("thumbnail", "--rotate takes 0, 1, 2 or 3 quarter turns")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Run r = Cli(c.args);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.err, c.err);
    if (!c.written.empty()) {
      EXPECT_TRUE(IsJpeg(c.written));
      // rfind() from position 0 can match only at the very start, so stdout has to begin with the
      // name of the file written.
      EXPECT_EQ(r.out.rfind(c.written + ": ", 0), 0u) << r.out;
    }
  }
  // The loop does not look for files in failing rows. The e.jpg row must not take "-o" as an
  // option, and the f.jpg row names a good output before its bad rotation, yet neither may leave a
  // file.
  EXPECT_FALSE(fs::exists(dir_ + "/e.jpg"));
  EXPECT_FALSE(fs::exists(dir_ + "/f.jpg"));
}

}  // namespace
}  // namespace tamo
