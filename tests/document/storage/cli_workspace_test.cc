// tamo-cli's workspace commands, run as the staged program on pictures made by ImageMagick.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/file_io.h"

namespace tamo {
namespace {

namespace fs = std::filesystem;

// Drives the program from outside and judges it by exit code, output and the files it leaves. Each
// test gets a private folder with three small pictures, and Cli() points HOME and the XDG folders
// into it, so commands of one test see each other's preferences but not the user's. Cli() goes
// through a shell and merges both streams, while RunMeasured() starts the program directly to
// measure its memory. Steps within a test build on earlier ones, so their order matters. Code 2
// means the arguments were refused, 1 that the work could not be done.
struct CliRun {
  int code = -1;
  std::string out;  // stdout and stderr
};

std::string Quote(const std::string& s) {
  std::string q = "'";
  // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
  // quote and opens it again: it's becomes 'it'\''s'.
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

class CliWorkspaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto folder = MakePrivateTempFolder("tamo-cli-ws-test");
    ASSERT_TRUE(folder.ok());
    dir_ = *folder;
    fs::create_directories(dir_ + "/photos/sub");
    // Two pictures lie at the top and one in a subfolder, so the picture count tells whether a
    // command went down into folders.
    for (const char* p : {"photos/a.jpg", "photos/b.png", "photos/sub/c.jpg"}) {
      ASSERT_EQ(
          std::system(("/usr/bin/convert -size 32x24 xc:orange " + Quote(dir_ + "/" + p)).c_str()),
          0);
    }
    ws_ = dir_ + "/w.gw";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The args reach the shell as written. Callers quote values with spaces or backslashes
  // themselves.
  CliRun Cli(const std::string& args) {
    std::string cmd = "cd " + Quote(dir_) + " && HOME=" + Quote(dir_) +
                      " XDG_DATA_HOME=" + Quote(dir_ + "/data") +
                      " XDG_CONFIG_HOME=" + Quote(dir_ + "/config") + " " +
                      Quote(std::string(TAMO_STAGE_BIN) + "/tamo-cli") + " " + args + " 2>&1";
    CliRun r;
    std::FILE* p = popen(cmd.c_str(), "r");
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) r.out.append(buffer, n);
    int status = pclose(p);
    // The shell passes on the program's exit code. -1 marks a run that did not end in a normal
    // exit, and no test expects it.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
  }
  // Runs show afresh, so it sees what was saved to the file and not what the last command claimed.
  // The added newline keeps "layout.rows = 2" from matching a value such as 20.
  bool Shows(const std::string& line) {
    return Cli("show w.gw").out.find(line + "\n") != std::string::npos;
  }

  std::string dir_, ws_;
};

TEST_F(CliWorkspaceTest, MakeAndEditAWorkspace) {
  CliRun made = Cli("new w.gw --style Midnight photos");
  ASSERT_EQ(made.code, 0) << made.out;
  EXPECT_EQ(made.out, "w.gw: 2 pictures\n");
  EXPECT_TRUE(Shows("layout.background = #1C1C24"));
  EXPECT_EQ(Cli("new w.gw").code, 1);  // no silent replacing

  // a.jpg and b.png are already in the list and are not added twice, so -r brings in only
  // sub/c.jpg: 2 + 1 = 3.
  CliRun added = Cli("add w.gw -r photos");
  ASSERT_EQ(added.code, 0) << added.out;
  EXPECT_EQ(added.out, "w.gw: 1 added, 3 pictures\n");
  EXPECT_EQ(Cli("add w.gw photos/none.jpg").code, 1);

  ASSERT_EQ(Cli("set w.gw layout.rows=2 image.quality=95 'layout.title=Our trip'").code, 0);
  // The valid key stands before the bad one, so a set that saved as it went would leave columns at
  // 3.
  CliRun bad = Cli("set w.gw layout.columns=3 layout.rows=zero");
  EXPECT_EQ(bad.code, 2);
  EXPECT_EQ(bad.out, "tamo-cli: layout.rows takes integer 1 to 100, not 'zero'\n");
  EXPECT_TRUE(Shows("layout.rows = 2"));
  EXPECT_TRUE(Shows("layout.columns = 4"));  // nothing of a failed set is saved
  EXPECT_TRUE(Shows("layout.title = Our trip"));

  // The picture is named by its file here; b.png is second in the list, so its texts appear under
  // picture.2.
  ASSERT_EQ(Cli("caption w.gw b.png --short Boat --long 'On the lake' --text 2=Note").code, 0);
  EXPECT_TRUE(Shows("picture.2.short = Boat"));
  EXPECT_TRUE(Shows("picture.2.text.2 = Note"));
  // A picture can also be given by number, and 9 is past the three in the list.
  EXPECT_EQ(Cli("caption w.gw 9 --short X").code, 1);

  CliRun json = Cli("show w.gw --json");
  ASSERT_EQ(json.code, 0);
  // A real JSON parser reads the output, so broken quoting or commas fail too. The array counts
  // from 0, which makes pictures[1] the picture.2 captioned above.
  std::string check =
      "echo " + Quote(json.out) +
      " | /usr/bin/python3 -c 'import json,sys; d=json.load(sys.stdin); "
      "print(d[\"settings\"][\"image.quality\"], d[\"pictures\"][1][\"long_caption\"])'";
  std::FILE* p = popen(check.c_str(), "r");
  char line[128] = {};
  size_t n = std::fread(line, 1, sizeof line - 1, p);
  pclose(p);
  EXPECT_EQ(std::string(line, n), "95 On the lake\n");

  // The old folder is replaced at the front of each path and the rest kept, so sub/c.jpg stays
  // below the new folder. The backslash typed comes back as a slash.
  ASSERT_EQ(Cli("relocate w.gw " + Quote(dir_ + "/photos") + " 'D:\\Pictures'").code, 0);
  EXPECT_TRUE(Shows("picture.1 = D:/Pictures/a.jpg"));
  EXPECT_TRUE(Shows("picture.3 = D:/Pictures/sub/c.jpg"));

  // Styles are settings files and edit the same way.
  ASSERT_EQ(Cli("new mine.gs --style Ruby").code, 0);
  ASSERT_EQ(Cli("set mine.gs layout.rows=1").code, 0);
  // Only the key named changes; the 5 columns come from the style, where the workspace above has
  // 4.
  EXPECT_NE(Cli("show mine.gs").out.find("layout.rows = 1\nlayout.columns = 5\n"),
            std::string::npos);
  EXPECT_EQ(Cli("add mine.gs photos").code, 2);

  CliRun styles = Cli("styles");
  EXPECT_EQ(styles.code, 0);
  EXPECT_EQ(styles.out.rfind("Default\t", 0), 0u);
  EXPECT_EQ(Cli("show missing.gw").code, 1);
  EXPECT_EQ(Cli("show").code, 2);
}

// A run of tamo-cli with its peak resident memory, measured by the kernel for that child.
struct MeasuredRun {
  int code = -1;
  long max_rss_kib = 0;
  std::string err;
};

// Starts the program without a shell and waits with wait4(), which reports the usage of this one
// child. RUSAGE_CHILDREN would instead give the largest of all children so far, including the
// tools run in SetUp().
MeasuredRun RunMeasured(const std::string& dir, std::vector<std::string> args) {
  MeasuredRun r;
  const std::string err_path = dir + "/stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  const std::string program = std::string(TAMO_STAGE_BIN) + "/tamo-cli";
  // The program name goes in before any pointer is taken, because an insertion can move the
  // strings and leave earlier pointers dangling.
  args.insert(args.begin(), program);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With no child to wait for, code stays -1 and the caller's check on it fails.
  if (spawned != 0) return r;
  int status = 0;
  struct rusage usage;
  if (wait4(pid, &status, 0, &usage) != pid) return r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // Linux reports ru_maxrss in KiB, the unit of the limit in the test below.
  r.max_rss_kib = usage.ru_maxrss;
  std::ifstream in(err_path);
  r.err.assign(std::istreambuf_iterator<char>(in), {});
  return r;
}

// Sparse files of 2 GiB: all zeros, and a real workspace whose first picture path claims
// almost all of it. Each is refused at its first impossible length, without reading the rest.
TEST_F(CliWorkspaceTest, ABogusTwoGigabyteFileIsRefusedWithLittleMemory) {
  ASSERT_EQ(Cli("new w.gw photos").code, 0);
  std::ifstream in(ws_, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  const std::string first = dir_ + "/photos/a.jpg";
  auto at = std::search(bytes.begin(), bytes.end(), first.begin(), first.end());
  // Fatal, because the next step writes four bytes in front of the match and needs a real one.
  ASSERT_NE(at, bytes.end());
  const uint32_t claimed = 0x7FFFFF00u;
  // The length of the path sits in the four bytes just before its text. Only that number changes,
  // to 256 less than 2^31; the text itself stays.
  std::memcpy(&*(at - 4), &claimed, 4);
  // The temporary stream closes at the end of this statement, so the bytes are in the file before
  // it is stretched and read.
  std::ofstream(dir_ + "/long.gw", std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  std::ofstream(dir_ + "/zeros.gw").close();
  // Shifted as off_t because 2^31 does not fit in an int.
  constexpr off_t kTwoGiB = off_t{1} << 31;
  struct Case {
    const char* file;
    const char* reason;
  };
  for (const Case& c : {Case{"zeros.gw", "Invalid workspace file (no \"TPR1\" header)"},
                        Case{"long.gw", "Invalid workspace file (picture 1 of 2"}}) {
    const std::string path = dir_ + "/" + c.file;
    // Stretching a file adds zeros that need no disk space: zeros.gw becomes nothing but zeros,
    // while long.gw keeps its real bytes in front.
    ASSERT_EQ(truncate(path.c_str(), kTwoGiB), 0);
    // The path is absolute because RunMeasured() does not change folder as Cli() does.
    MeasuredRun run = RunMeasured(dir_, {"show", path});
    EXPECT_EQ(run.code, 1) << c.file;
    EXPECT_THAT(run.err, testing::HasSubstr(path + ": " + c.reason)) << run.err;
    // A read of the whole file would take 2 GiB; the program alone takes a few MiB.
    EXPECT_LT(run.max_rss_kib, 64 * 1024) << c.file;
    fs::remove(path);
  }
}

// Preferences live in the store the desktop program reads, never in files: `set` refuses them,
// `prefs` keeps them, builds and new workspaces take them.
TEST_F(CliWorkspaceTest, PreferencesLiveInTheStoreNotInFiles) {
  ASSERT_EQ(Cli("new w.gw photos").code, 0);
  CliRun in_file = Cli("set w.gw preferences.resize_small=1 layout.rows=2");
  EXPECT_EQ(in_file.code, 2);
  EXPECT_NE(in_file.out.find("'tamo-cli prefs set resize_small=VALUE'"), std::string::npos)
      << in_file.out;
  EXPECT_FALSE(Shows("layout.rows = 2"));  // nothing of the refused set was saved

  CliRun set = Cli("prefs set resize_small=1 ftp.server=ftp.example.org ftp.user=me ftp.port=2121");
  ASSERT_EQ(set.code, 0) << set.out;
  std::string store = dir_ + "/config/tamo/registry";
  // perms::all masks the nine access bits, so the mode must be exactly 0600: the store holds FTP
  // settings, and group and others get nothing.
  EXPECT_EQ(fs::status(store).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  CliRun shown = Cli("prefs show");
  for (const char* line : {"preferences.resize_small = 1\n", "preferences.clear_output = 1\n",
                           "ftp.server = ftp.example.org\n", "ftp.port = 2121\n"}) {
    EXPECT_NE(shown.out.find(line), std::string::npos) << line << shown.out;
  }
  // The FTP directory is not a stored preference: it is not shown here, and setting it is refused
  // below.
  EXPECT_EQ(shown.out.find("ftp.directory"), std::string::npos);

  // Refused keys and values change nothing, also beside a valid one.
  for (const char* bad : {"layout.rows=2", "ftp.directory=www", "resize_small=2",
                          "autopreview=0 resize_small=maybe", "nosuch=1"}) {
    EXPECT_EQ(Cli(std::string("prefs set ") + bad).code, 2) << bad;
  }
  // The whole listing is compared, so a change left by any of the refused commands shows up,
  // including autopreview=0 beside its bad neighbour.
  EXPECT_EQ(Cli("prefs show").out, shown.out);

  // A new workspace starts from the stored FTP settings.
  ASSERT_EQ(Cli("new w2.gw photos").code, 0);
  // One unbroken match covers all four lines, so it also fixes their order and an empty
  // ftp.directory.
  EXPECT_NE(Cli("show w2.gw")
                .out.find("ftp.server = ftp.example.org\nftp.directory = \n"
                          "ftp.user = me\nftp.port = 2121\n"),
            std::string::npos);

  // Builds enlarge the 32 x 24 pictures as the stored preference says, --set on top.
  auto width = [&](const std::string& out) {
    std::string cmd = "/usr/bin/identify -format %w " + Quote(dir_ + "/" + out + "/images/a.jpg");
    std::FILE* p = popen(cmd.c_str(), "r");
    char text[32] = {};
    size_t n = std::fread(text, 1, sizeof text - 1, p);
    pclose(p);
    return std::string(text, n);
  };
  // w.gw was made before the preference was set, so out1 shows that a build reads the store itself
  // and does not rely on what the workspace was created with.
  ASSERT_EQ(Cli("build -q w.gw -o out1").code, 0);
  ASSERT_EQ(Cli("build -q photos -o out2").code, 0);
  ASSERT_EQ(Cli("build -q photos -o out3 --set preferences.resize_small=0").code, 0);
  // Only a change from 32 is asked for, since the enlarged width depends on image settings this
  // test does not fix.
  EXPECT_NE(width("out1"), "32");
  EXPECT_NE(width("out2"), "32");
  EXPECT_EQ(width("out3"), "32");
}

}  // namespace
}  // namespace tamo
