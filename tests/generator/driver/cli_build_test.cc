// tamo-cli build end to end: the staged program on folders of pictures — exit codes and
// messages, the build kinds, --overwrite, --jobs, and --changed across separate runs.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "generator/driver/build_store.h"
#include "page_links.h"
#include "platform/file_io.h"
#include "tests/metadata/tool_run.h"

namespace fs = std::filesystem;

namespace tamo {
namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using testing::Quote;
using testing::RunShell;
using ::testing::StartsWith;

const std::string kCli = std::string(TAMO_STAGE_BIN) + "/tamo-cli";

struct Cli {
  int code = -1;
  std::string out, err;
};

class CliBuild : public ::testing::Test {
 public:
  void SetUp() override {
    Result<std::string> dir = MakePrivateTempFolder("tamo-cli-build-test-");
    ASSERT_TRUE(dir.ok());
    dir_ = *dir;
    src_ = dir_ + "/photos";
    out_ = dir_ + "/gallery";
    // The builds' records go to a cache of the test's own, and the user's default settings
    // are the test's.
    setenv("XDG_CACHE_HOME", (dir_ + "/cache").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir_ + "/data").c_str(), 1);
    fs::create_directories(src_);
    // Three pictures of different kinds, one of them upper-case.
    testing::RunResult r =
        RunShell("cd " + Quote(src_) +
                 " && /usr/bin/convert -size 96x64 gradient:red-blue beach.jpg"
                 " && /usr/bin/convert -size 64x96 gradient:gold-green Forest.PNG"
                 " && /usr/bin/convert -size 80x60 plasma:fractal -seed 3 river.tif 2>&1");
    ASSERT_EQ(r.exit_code, 0) << r.out;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Folders of pictures are built with the factory settings these tests were written for.
  Cli Run(const std::string& args) const {
    const std::string err = dir_ + "/stderr";
    const std::string settings = args.find(".gw") == std::string::npos ? "--factory " : "";
    testing::RunResult r = RunShell(kCli + " build " + settings + args + " 2>" + Quote(err));
    Cli c{r.exit_code, r.out, ""};
    std::ifstream f(err);
    c.err.assign(std::istreambuf_iterator<char>(f), {});
    return c;
  }
  Cli Build(const std::string& extra = "") const {
    return Run(Quote(src_) + " -o " + Quote(out_) + " " + extra);
  }

  std::vector<std::string> Files() const {
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(out_)) {
      std::string name = fs::relative(e.path(), out_).string();
      if (e.is_regular_file()) files.push_back(name);
    }
    std::sort(files.begin(), files.end());
    return files;
  }
  // Notes every file's identity: its inode, which a hard link elsewhere keeps in use, so that a
  // file written again (a build writes a new file, never into an old one) gets another. A build
  // leaves a page that already holds what it would write alone, so `stale_pages` also changes
  // every page, as if an older version had made it.
  void Age(bool stale_pages = true) const {
    seen_.clear();
    const std::string held = dir_ + "/held";
    fs::remove_all(held);
    fs::create_directories(held);
    int n = 0;
    for (const std::string& f : Files()) {
      if (stale_pages && fs::path(f).extension() == ".htm") {
        std::ofstream(out_ + "/" + f, std::ios::app) << "<!-- older -->";
      }
      fs::create_hard_link(out_ + "/" + f, held + "/" + std::to_string(n++));
      seen_[f] = Inode(out_ + "/" + f);
    }
  }
  // Files written since Age(), by folder: "images", "thumbs", "pages" and "" for the rest.
  std::map<std::string, int> Rewritten() const {
    std::map<std::string, int> count;
    for (const std::string& f : Files()) {
      auto it = seen_.find(f);
      if (it != seen_.end() && it->second == Inode(out_ + "/" + f)) continue;
      size_t slash = f.find('/');
      ++count[slash == std::string::npos ? "" : f.substr(0, slash)];
    }
    return count;
  }
  static ino_t Inode(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
  }

  std::string dir_, src_, out_;
  mutable std::map<std::string, ino_t> seen_;  // by Age()
};

// One line on stderr, starting with the program's name.
::testing::Matcher<std::string> OneErrorLine(const std::string& text) {
  return AllOf(StartsWith("tamo-cli: "), HasSubstr(text),
               ::testing::ResultOf(
                   [](const std::string& s) { return std::count(s.begin(), s.end(), '\n'); }, 1));
}

TEST_F(CliBuild, BuildsAFolderAndSaysWhere) {
  Cli c = Build();
  ASSERT_EQ(c.code, 0) << c.err;
  EXPECT_THAT(c.out, HasSubstr("Built 3 pictures: "));
  EXPECT_THAT(c.out, HasSubstr(out_ + "/index.htm\n"));
  EXPECT_THAT(c.err, IsEmpty());  // no progress bar off a terminal
  std::vector<std::string> files = Files();
  for (const char* f : {"index.htm", "images/beach.jpg", "images/forest.jpg", "images/river.jpg",
                        "thumbs/forest_s.jpg", "thumbs/forest_s2.jpg", "pages/river.htm"}) {
    EXPECT_THAT(files, Contains(f));
  }
  // The record of the build holds the pictures' metadata: kept privately, not in the gallery.
  EXPECT_FALSE(fs::exists(out_ + "/.tamo-build"));
  struct stat st {};
  ASSERT_EQ(stat(SnapshotPathFor(out_).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE(fs::path(SnapshotPathFor(out_)).string().starts_with(dir_ + "/cache/tamo/"));
  // The sources keep their names and are not touched.
  EXPECT_TRUE(fs::exists(src_ + "/Forest.PNG"));
}

TEST_F(CliBuild, QuietPrintsNothing) {
  Cli c = Build("--quiet");
  ASSERT_EQ(c.code, 0) << c.err;
  EXPECT_THAT(c.out, IsEmpty());
  EXPECT_THAT(c.err, IsEmpty());
}

TEST_F(CliBuild, Help) {
  Cli c = Run("--help");
  EXPECT_EQ(c.code, 0);
  EXPECT_THAT(c.out, StartsWith("Usage: tamo-cli build"));
  for (const char* option : {"--changed", "--jobs", "--set", "--overwrite", "--first-page"}) {
    EXPECT_THAT(c.out, HasSubstr(option));
  }
}

struct UsageCase {
  const char* name;
  const char* args;
  const char* says;
};

class CliUsage : public CliBuild, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(CliUsage, IsExitCodeTwo) {
  Cli c = Run(std::string(GetParam().args) + " " + Quote(src_) + " -o " + Quote(out_));
  EXPECT_EQ(c.code, 2) << c.err;
  EXPECT_THAT(c.err, AllOf(StartsWith("tamo-cli: "), HasSubstr(GetParam().says)));
  EXPECT_FALSE(fs::exists(out_));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliUsage,
    ::testing::Values(UsageCase{"UnknownOption", "--fast", "--fast"},
                      UsageCase{"JobsZero", "--jobs 0", "--jobs"},
                      UsageCase{"JobsWord", "--jobs many", "--jobs"},
                      UsageCase{"OverwriteMode", "--overwrite sometimes", "sometimes"},
                      UsageCase{"ChangedWithKind", "--changed --pages", "--changed"},
                      UsageCase{"SetWithoutValue", "--set layout.rows", "layout.rows"},
                      UsageCase{"UnknownSetting", "--set layout.nonsense=1", "layout.nonsense"},
                      UsageCase{"BadSettingValue", "--set layout.rows=many", "layout.rows"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliBuild, NoInputIsAUsageError) {
  Cli c = Run("-o " + Quote(out_));
  EXPECT_EQ(c.code, 2);
  EXPECT_THAT(c.err, StartsWith("tamo-cli: "));
}

TEST_F(CliBuild, InputsThatGiveNoGallery) {
  fs::create_directories(dir_ + "/empty");
  std::ofstream(dir_ + "/empty/notes.txt") << "no pictures here";
  std::ofstream(dir_ + "/notes.txt") << "text";
  struct {
    std::string input, says;
  } cases[] = {{dir_ + "/empty", "no pictures found"},
               {dir_ + "/absent", dir_ + "/absent"},
               {dir_ + "/notes.txt", dir_ + "/notes.txt"},
               {dir_ + "/trip.gw", "trip.gw"}};
  for (const auto& c : cases) {
    Cli r = Run(Quote(c.input) + " -o " + Quote(out_));
    EXPECT_EQ(r.code, c.input.ends_with(".gw") ? r.code : 1) << c.input;
    EXPECT_NE(r.code, 0) << c.input;
    EXPECT_THAT(r.err, OneErrorLine(c.says)) << c.input;
  }
}

TEST_F(CliBuild, FailedBuildIsOneLineAndExitOne) {
  std::ofstream(dir_ + "/file") << "x";
  Cli c = Run(Quote(src_) + " -o " + Quote(dir_ + "/file/gallery"));
  EXPECT_EQ(c.code, 1);
  EXPECT_EQ(c.err, "tamo-cli: Can't generate gallery. Can't create output folder " + dir_ +
                       "/file/gallery: Not a directory\n");

  c = Run(Quote(src_) + " -o " + Quote(src_));
  EXPECT_EQ(c.code, 1);
  EXPECT_EQ(c.err, "tamo-cli: Can't generate gallery. Input file " + src_ +
                       "/Forest.PNG is located in the output directory\n");
}

TEST_F(CliBuild, BuildKindsWriteTheirFilesOnly) {
  ASSERT_EQ(Build().code, 0);
  struct {
    const char* option;
    std::map<std::string, int> written;
  } kinds[] = {{"--pages", {{"", 1}, {"pages", 3}}},
               {"--images", {{"images", 3}}},
               {"--thumbnails", {{"thumbs", 6}}},
               {"--rebuild-all", {{"", 1}, {"images", 3}, {"thumbs", 6}, {"pages", 3}}}};
  for (const auto& k : kinds) {
    Age();
    Cli c = Build(k.option);
    ASSERT_EQ(c.code, 0) << c.err;
    std::map<std::string, int> written = Rewritten();
    written.erase("graphics");  // the buttons are copied on every build
    EXPECT_EQ(written, k.written) << k.option;
  }
}

TEST_F(CliBuild, OverwriteNeverKeepsExistingFiles) {
  ASSERT_EQ(Build().code, 0);
  Age();
  fs::remove(out_ + "/images/beach.jpg");
  Cli c = Build("--overwrite never --set preferences.clear_output=0");
  ASSERT_EQ(c.code, 0) << c.err;
  EXPECT_EQ(Rewritten(), (std::map<std::string, int>{{"images", 1}}));
  // Off a terminal nobody can be asked: existing files stay.
  Age();
  c = Build("--overwrite ask --set preferences.clear_output=0");
  ASSERT_EQ(c.code, 0) << c.err;
  EXPECT_THAT(Rewritten(), IsEmpty());
}

TEST_F(CliBuild, FullBuildClearsOnlyWhatThisGalleryWrote) {
  ASSERT_EQ(Build().code, 0);
  // The user's own files, and another gallery built into the same folder.
  std::ofstream(out_ + "/about.html") << "mine";
  std::ofstream(out_ + "/images/my-own-banner.jpg") << "mine";
  const std::string other = dir_ + "/other";
  fs::create_directories(other);
  ASSERT_EQ(
      RunShell("/usr/bin/convert -size 40x30 xc:teal " + Quote(other + "/tree.jpg")).exit_code, 0);
  ASSERT_EQ(Run(Quote(other) + " -o " + Quote(out_)).code, 0);
  ASSERT_TRUE(fs::exists(out_ + "/images/tree.jpg"));
  // A picture this gallery no longer has: its files are the build's own, and go.
  fs::remove(src_ + "/river.tif");
  ASSERT_EQ(Build("--pages").code, 0);
  EXPECT_TRUE(fs::exists(out_ + "/images/river.jpg"));  // only a full build clears
  Cli c = Build();
  ASSERT_EQ(c.code, 0) << c.err;
  for (const char* gone :
       {"images/river.jpg", "thumbs/river_s.jpg", "thumbs/river_s2.jpg", "pages/river.htm"}) {
    EXPECT_FALSE(fs::exists(out_ + "/" + gone)) << gone;
  }
  for (const char* kept : {"about.html", "images/my-own-banner.jpg", "images/tree.jpg",
                           "thumbs/tree_s.jpg", "pages/tree.htm", "images/beach.jpg"}) {
    EXPECT_TRUE(fs::exists(out_ + "/" + kept)) << kept;
  }
  Cli help = Run("--help");
  EXPECT_THAT(help.out, HasSubstr("deletes the files that earlier\nbuilds of this gallery wrote"));
}

// Pictures where the build writes would be overwritten with their small copies, or deleted by
// the next clearing: refused, with nothing written.
TEST_F(CliBuild, PicturesInsideTheOutputAreRefused) {
  for (const char* folder : {"images", "pages", "originals/2020"}) {
    const std::string site = dir_ + "/site-" + std::to_string(folder[0]);
    const std::string inside = site + "/" + folder;
    fs::create_directories(inside);
    ASSERT_EQ(
        RunShell("/usr/bin/convert -size 160x120 xc:gold " + Quote(inside + "/a.jpg")).exit_code,
        0);
    const auto size = fs::file_size(inside + "/a.jpg");
    Cli c = Run(Quote(inside) + " -o " + Quote(site));
    EXPECT_EQ(c.code, 1) << folder;
    EXPECT_EQ(c.err, "tamo-cli: Can't generate gallery. Input file " + inside +
                         "/a.jpg is located in the output directory\n");
    EXPECT_EQ(fs::file_size(inside + "/a.jpg"), size) << folder;
    EXPECT_FALSE(fs::exists(site + "/index.htm")) << folder;
    // Nor is the folder taken for a gallery that later scans would skip.
    EXPECT_FALSE(fs::exists(SnapshotPathFor(site))) << folder;
  }
}

// A recursive scan never takes a gallery's own images as pictures: not this build's output
// inside the input, nor another gallery's output folder, nor one an older version left its
// record in.
TEST_F(CliBuild, RecursiveBuildSkipsOutputFolders) {
  const std::string out = src_ + "/gallery";
  for (int run = 0; run < 3; ++run) {
    Cli c = Run("-r " + Quote(src_) + " -o " + Quote(out));
    ASSERT_EQ(c.code, 0) << c.err;
    EXPECT_THAT(c.out, HasSubstr("Built 3 pictures: ")) << run;
  }
  ASSERT_EQ(Run(Quote(src_) + " -o " + Quote(src_ + "/web/trip")).code, 0);
  fs::create_directories(src_ + "/old/images");
  fs::copy_file(src_ + "/beach.jpg", src_ + "/old/images/beach.jpg");
  std::ofstream(src_ + "/old/.tamo-build") << "# earlier build\n";
  fs::create_directories(src_ + "/more");
  fs::copy_file(src_ + "/beach.jpg", src_ + "/more/dune.jpg");
  Cli c = Run("-r " + Quote(src_) + " -o " + Quote(out));
  ASSERT_EQ(c.code, 0) << c.err;
  EXPECT_THAT(c.out, HasSubstr("Built 4 pictures: "));
}

// Another build writing into the folder is waited for, or refused with --no-wait: two at once
// would leave a mixed gallery.
TEST_F(CliBuild, OneBuildAtATimeIntoAFolder) {
  Result<std::unique_ptr<BuildStore>> held = BuildStore::Open(out_ + "/", false);
  ASSERT_TRUE(held.ok()) << held.error().message;
  Cli c = Build("--no-wait");
  EXPECT_EQ(c.code, 1);
  EXPECT_EQ(c.err, "tamo-cli: another build is writing into " + out_ + "\n");
  EXPECT_FALSE(fs::exists(out_ + "/index.htm"));

  const std::string err = dir_ + "/waiting";
  pid_t pid = fork();
  if (pid == 0) {
    const std::string command =
        kCli + " build " + Quote(src_) + " -o " + Quote(out_) + " 2>" + Quote(err) + " >/dev/null";
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  auto said = [&] {
    std::ifstream f(err);
    return std::string(std::istreambuf_iterator<char>(f), {});
  };
  for (int i = 0; i < 3000 && said().empty(); ++i) usleep(10000);
  EXPECT_EQ(said(), "tamo-cli: waiting for another build into " + out_ + "\n");
  EXPECT_FALSE(fs::exists(out_ + "/index.htm"));  // nothing written while the other one runs
  held.value().reset();
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said();
  EXPECT_TRUE(fs::exists(out_ + "/index.htm"));
}

// An older version kept the record, with every picture's metadata, inside the gallery: it is
// read once, so that --changed goes on working, and then removed.
TEST_F(CliBuild, OldRecordInTheGalleryIsTakenOverAndRemoved) {
  ASSERT_EQ(Build("--changed").code, 0);
  fs::rename(SnapshotPathFor(out_), out_ + "/.tamo-build");
  Age();
  Cli c = Build("--changed");
  ASSERT_EQ(c.code, 0) << c.err;
  EXPECT_EQ(Rewritten()["images"], 0);  // the old record said the images are up to date
  EXPECT_FALSE(fs::exists(out_ + "/.tamo-build"));
  EXPECT_TRUE(fs::exists(SnapshotPathFor(out_)));
}

TEST_F(CliBuild, OneJobAndEightJobsWriteTheSameBytes) {
  const std::string samples = std::string(TAMO_STAGE_BIN) + "/../samples";
  ASSERT_TRUE(fs::is_directory(samples));
  std::map<std::string, std::string> trees[2];
  int run = 0;
  for (const char* jobs : {"1", "8"}) {
    const std::string out = dir_ + "/jobs" + jobs;
    Cli c = Run(Quote(samples) + " -q --jobs " + jobs + " -o " + Quote(out) +
                " --set slideshow.type=separate --set layout.rows=2");
    ASSERT_EQ(c.code, 0) << c.err;
    for (const auto& e : fs::recursive_directory_iterator(out)) {
      std::string name = fs::relative(e.path(), out).string();
      if (!e.is_regular_file() || name == ".tamo-build") continue;
      std::ifstream f(e.path(), std::ios::binary);
      trees[run][name].assign(std::istreambuf_iterator<char>(f), {});
    }
    ++run;
  }
  ASSERT_GT(trees[0].size(), 60u);
  ASSERT_EQ(trees[0].size(), trees[1].size());
  for (const auto& [name, bytes] : trees[0]) {
    EXPECT_TRUE(bytes == trees[1][name]) << name;
  }
}

// Pictures that cannot be made are each named with the reason, the others make the gallery,
// and the exit code says that something is missing; --jobs does not change a byte of it.
TEST_F(CliBuild, BadPicturesAreNamedAndLeftOut) {
  std::vector<std::string> bad;
  auto put = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(src_ + "/" + name, std::ios::binary) << bytes;
    bad.push_back(src_ + "/" + name);
  };
  std::string jpeg;
  {
    std::ifstream f(src_ + "/beach.jpg", std::ios::binary);
    jpeg.assign(std::istreambuf_iterator<char>(f), {});
  }
  put("cut.jpg", jpeg.substr(0, jpeg.size() / 3));
  put("junk.jpg", "not a picture at all");
  // A PNG header that claims 100000 x 100000 pixels.
  testing::RunResult r = RunShell(
      "/usr/bin/python3 -c \"import struct,zlib,sys\n"
      "def chunk(t,d): return struct.pack('>I',len(d))+t+d+struct.pack('>I',zlib.crc32(t+d))\n"
      "ihdr=struct.pack('>IIBBBBB',100000,100000,8,6,0,0,0)\n"
      "sys.stdout.buffer.write(b'\\x89PNG\\r\\n\\x1a\\n'+chunk(b'IHDR',ihdr)+chunk(b'IEND',b''))\" "
      "> " +
      Quote(src_ + "/huge.png"));
  ASSERT_EQ(r.exit_code, 0) << r.out;
  bad.push_back(src_ + "/huge.png");
  if (geteuid() != 0) {  // root reads every file whatever its mode
    put("locked.jpg", jpeg);
    fs::permissions(src_ + "/locked.jpg", fs::perms::none);
  }
  // Eighty three-byte characters make a path longer than a gallery can hold.
  std::string name;
  for (int k = 0; k < 80; ++k) name += "\xe5\x86\x99";
  put(name + ".jpg", jpeg);

  std::map<std::string, std::string> trees[2];
  for (int run = 0; run < 2; ++run) {
    const std::string out = dir_ + (run == 0 ? "/one" : "/eight");
    Cli c = Run(Quote(src_) + " -o " + Quote(out) + (run == 0 ? " -j 1" : " -j 8"));
    EXPECT_EQ(c.code, 1);
    for (const std::string& path : bad) {
      EXPECT_THAT(c.err, HasSubstr("tamo-cli: " + path + ": ")) << path;
      EXPECT_THAT(c.err, Not(HasSubstr(path + ": " + path))) << "named once";
    }
    const int total = 3 + static_cast<int>(bad.size());
    EXPECT_THAT(c.err, HasSubstr("tamo-cli: " + std::to_string(bad.size()) + " of " +
                                 std::to_string(total) + " pictures could not be made"));
    EXPECT_EQ(std::count(c.err.begin(), c.err.end(), '\n'), static_cast<long>(bad.size()) + 1)
        << c.err;
    EXPECT_THAT(c.out, StartsWith("Built 3 pictures"));
    EXPECT_THAT(testing::DanglingLinks(out), IsEmpty());
    for (const auto& e : fs::recursive_directory_iterator(out)) {
      std::string file = fs::relative(e.path(), out).string();
      if (!e.is_regular_file() || file == ".tamo-build") continue;
      std::ifstream f(e.path(), std::ios::binary);
      trees[run][file].assign(std::istreambuf_iterator<char>(f), {});
    }
  }
  EXPECT_TRUE(trees[0] == trees[1]);
  std::ifstream index(dir_ + "/one/index.htm");
  EXPECT_THAT(std::string(std::istreambuf_iterator<char>(index), {}), HasSubstr("3 pictures"));
}

// A picture that failed is tried again by the next --changed build, which says so again rather
// than take the snapshot's word that the gallery is complete.
TEST_F(CliBuild, ChangedTriesFailedPicturesAgain) {
  std::ofstream(src_ + "/junk.jpg") << "not a picture";
  Cli c = Build("--changed");
  ASSERT_EQ(c.code, 1);
  Age();
  c = Build("--changed");
  EXPECT_EQ(c.code, 1);
  EXPECT_THAT(c.err, HasSubstr("tamo-cli: " + src_ + "/junk.jpg: "));
  EXPECT_EQ(Rewritten()["images"], 0);  // the good pictures are not made again
  EXPECT_THAT(testing::DanglingLinks(out_), IsEmpty());
}

// --- --changed across runs ------------------------------------------------------------------

TEST_F(CliBuild, ChangedRebuildsOnlyWhatChanged) {
  Cli c = Build("--changed");
  ASSERT_EQ(c.code, 0) << c.err;  // no snapshot yet: everything
  EXPECT_EQ(Files().size(), 3u + 6u + 3u + 1u + 9u);

  Age();
  c = Build("--changed");
  ASSERT_EQ(c.code, 0) << c.err;
  std::map<std::string, int> written = Rewritten();
  EXPECT_EQ(written["images"], 0);
  EXPECT_EQ(written["thumbs"], 0);
  EXPECT_EQ(written["pages"], 3);
  EXPECT_EQ(written[""], 1);

  // Nothing changed and the pages are as the last run left them: no file is touched.
  Age(/*stale_pages=*/false);
  c = Build("--changed");
  ASSERT_EQ(c.code, 0) << c.err;
  EXPECT_THAT(Rewritten(), IsEmpty());

  // A new thumbnail suffix: pages and thumbnails, not images.
  Age();
  c = Build("--changed --set advanced.thumbs.suffix=_t");
  ASSERT_EQ(c.code, 0) << c.err;
  written = Rewritten();
  EXPECT_EQ(written["images"], 0);
  EXPECT_EQ(written["thumbs"], 6);
  EXPECT_EQ(written["pages"], 3);
  EXPECT_TRUE(fs::exists(out_ + "/thumbs/beach_t2.jpg"));

  // Run without the --set again: the suffix is back to "_s", so thumbnails again.
  Age();
  c = Build("--changed");
  ASSERT_EQ(c.code, 0) << c.err;
  EXPECT_EQ(Rewritten()["thumbs"], 6);

  // A new image quality: pages and images.
  Age();
  c = Build("--changed --set image.quality=50");
  ASSERT_EQ(c.code, 0) << c.err;
  written = Rewritten();
  EXPECT_EQ(written["images"], 3);
  EXPECT_EQ(written["thumbs"], 0);

  // A touched picture: its own files, and the pages.
  Age();
  fs::last_write_time(src_ + "/river.tif",
                      fs::last_write_time(src_ + "/river.tif") + std::chrono::seconds(10));
  c = Build("--changed --set image.quality=50");
  ASSERT_EQ(c.code, 0) << c.err;
  written = Rewritten();
  EXPECT_EQ(written["images"], 1);
  EXPECT_EQ(written["thumbs"], 2);
  EXPECT_EQ(written["pages"], 3);
}

// The overlay texts of the last run are kept: a changed title remakes the images that show it.
TEST_F(CliBuild, ChangedSeesOverlayTagsOfTheLastRun) {
  const std::string overlay = " --set overlay.1.text=%tamoGalleryTitle%";
  ASSERT_EQ(Build("--changed" + overlay).code, 0);
  Age();
  ASSERT_EQ(Build("--changed" + overlay).code, 0);
  EXPECT_EQ(Rewritten()["images"], 0);
  Age();
  Cli c = Build("--changed --set layout.title=Elsewhere" + overlay);
  ASSERT_EQ(c.code, 0) << c.err;
  std::map<std::string, int> written = Rewritten();
  EXPECT_EQ(written["images"], 3);
  EXPECT_EQ(written["thumbs"], 0);
}

// A changed-only build of unchanged pictures shows the EXIF values the last run kept instead of
// reading every file again; changed pictures are read afresh.
TEST_F(CliBuild, ChangedShowsTheMetadataTheLastRunKept) {
  const std::string samples = std::string(TAMO_STAGE_BIN) + "/../samples";
  const std::string args = Quote(samples) + " -q -o " + Quote(out_) + " --changed";
  ASSERT_EQ(Run(args).code, 0);
  auto read = [](const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  };
  const std::string page = out_ + "/pages/alpine_lake.htm";
  ASSERT_THAT(read(page), HasSubstr("Fieldmaster 24"));
  const std::string snapshot = SnapshotPathFor(out_);
  std::string kept = read(snapshot);
  ASSERT_THAT(kept, HasSubstr("[metadata]"));
  // The kept value, not the file's, reaches the page.
  for (size_t at = kept.find("Fieldmaster 24"); at != std::string::npos;
       at = kept.find("Fieldmaster 24", at)) {
    kept.replace(at, 14, "Fieldmaster 99");
  }
  std::ofstream(snapshot, std::ios::binary | std::ios::trunc) << kept;
  ASSERT_EQ(Run(args).code, 0);
  EXPECT_THAT(read(page), HasSubstr("Fieldmaster 99"));
  // Values kept for another picture list are not used: the files are read again.
  kept = read(snapshot);
  const size_t of = kept.find("[metadata]\nof=");
  ASSERT_NE(of, std::string::npos);
  kept.insert(of + 14, "0");
  std::ofstream(snapshot, std::ios::binary | std::ios::trunc) << kept;
  ASSERT_EQ(Run(args).code, 0);
  EXPECT_THAT(read(page), HasSubstr("Fieldmaster 24"));
}

// Text from the picture file goes into the pages HTML-escaped and onto the image as written
// (the snapshot keeps what the overlay stamped); Latin-1 IPTC text arrives as UTF-8; a caption
// typed with "\n" line breaks gets its "<br>" when the option is on.
TEST_F(CliBuild, PictureTextReadsRightInPagesAndOverlays) {
  const std::string picture = src_ + "/beach.jpg";
  const std::string caption = "Tom & Jerry's <caf\u00E9>";
  ASSERT_EQ(RunShell("/usr/bin/exiftool -q -overwrite_original -charset iptc=Latin " +
                     Quote("-Caption-Abstract=" + caption) + " " + Quote(picture))
                .exit_code,
            0);
  const std::string ws = Quote(dir_ + "/trip.gw");
  const std::string cli = Quote(kCli) + " ";
  for (const std::string& step :
       {"new " + ws + " " + Quote(picture),
        "caption " + ws + " beach.jpg --short " + Quote("one\ntwo"),
        "set " + ws + " advanced.insert_br=1 advanced.image_caption.text=%iptcCaption% " +
            Quote("overlay.1.text=%iptcCaption%"),
        "build -q " + ws + " -o " + Quote(out_)}) {
    testing::RunResult r = RunShell(cli + step + " 2>&1");
    ASSERT_EQ(r.exit_code, 0) << step << ": " << r.out;
  }
  auto read = [](const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  };
  EXPECT_THAT(read(out_ + "/pages/beach.htm"),
              HasSubstr("Tom &amp; Jerry&#39;s &lt;caf\u00E9&gt;"));
  EXPECT_THAT(read(out_ + "/index.htm"), HasSubstr("one<br>\ntwo"));
  const std::string snapshot = read(SnapshotPathFor(out_));
  const size_t at = snapshot.find("[overlays]\ntexts=");
  ASSERT_NE(at, std::string::npos) << snapshot;
  const std::string stamped = snapshot.substr(at, snapshot.find('\n', at + 11) - at);
  EXPECT_THAT(stamped, HasSubstr(caption));
  EXPECT_THAT(stamped, Not(HasSubstr("&amp;")));
}

// --changed picture by picture: of twenty pictures and two added, the two are made; a removed
// picture's files go, and nothing else is touched; the user's own file stays; after the whole
// sequence the gallery is byte for byte a clean full build of the same pictures and settings.
TEST_F(CliBuild, ChangedMakesTheFilesOfNewAndChangedPicturesOnly) {
  std::string make = "cd " + Quote(src_);
  for (int i = 4; i <= 20; ++i) {
    make += " && /usr/bin/convert -size 72x54 -seed " + std::to_string(i) + " plasma:fractal p" +
            std::to_string(i) + ".jpg";
  }
  ASSERT_EQ(RunShell(make).exit_code, 0);
  fs::create_directories(out_);
  std::ofstream(out_ + "/about.html") << "my own page";
  Cli c = Build("--changed");
  ASSERT_EQ(c.code, 0) << c.err;
  EXPECT_THAT(c.out, HasSubstr("Built 20 pictures: "));

  // Identity and bytes of every file now, to see what the next build leaves alone.
  auto contents = [&] {
    std::map<std::string, std::pair<ino_t, std::string>> out;
    for (const std::string& f : Files()) {
      std::ifstream in(out_ + "/" + f, std::ios::binary);
      out[f] = {Inode(out_ + "/" + f), std::string(std::istreambuf_iterator<char>(in), {})};
    }
    return out;
  };
  auto untouched = [](const auto& before, const auto& after, const std::string& folder) {
    int same = 0;
    for (const auto& [name, identity] : before) {
      if (!name.starts_with(folder)) continue;
      auto it = after.find(name);
      if (it != after.end() && it->second == identity) ++same;
    }
    return same;
  };

  // Two new pictures: two images, four thumbnails, and the pages.
  Age();
  auto before = contents();
  ASSERT_EQ(RunShell("cd " + Quote(src_) +
                     " && /usr/bin/convert -size 72x54 -seed 40 plasma:fractal added1.jpg"
                     " && /usr/bin/convert -size 54x72 -seed 41 plasma:fractal added2.jpg")
                .exit_code,
            0);
  c = Build("--changed");
  ASSERT_EQ(c.code, 0) << c.err;
  std::map<std::string, int> written = Rewritten();
  EXPECT_EQ(written["images"], 2);
  EXPECT_EQ(written["thumbs"], 4);
  EXPECT_EQ(written["pages"], 22);
  auto after = contents();
  EXPECT_EQ(untouched(before, after, "images/"), 20);
  EXPECT_EQ(untouched(before, after, "thumbs/"), 40);
  EXPECT_TRUE(after.count("images/added1.jpg") && after.count("thumbs/added2_s2.jpg"));
  EXPECT_THAT(c.out, HasSubstr(" files made, 60 kept, 0 deleted"));

  // One picture removed: its image, thumbnails and page go; no other image or thumbnail is
  // touched.
  Age(/*stale_pages=*/false);
  before = contents();
  fs::remove(src_ + "/p7.jpg");
  c = Build("--changed");
  ASSERT_EQ(c.code, 0) << c.err;
  after = contents();
  for (const char* gone :
       {"images/p7.jpg", "thumbs/p7_s.jpg", "thumbs/p7_s2.jpg", "pages/p7.htm"}) {
    EXPECT_FALSE(after.count(gone)) << gone;
  }
  EXPECT_EQ(untouched(before, after, "images/"), 21);
  EXPECT_EQ(untouched(before, after, "thumbs/"), 42);
  EXPECT_THAT(c.out, HasSubstr(", 4 deleted"));

  // A changed picture and a new thumbnail suffix: that picture's image, every thumbnail under
  // its new name, the old names deleted.
  Age(/*stale_pages=*/false);
  ASSERT_EQ(
      RunShell("/usr/bin/convert -size 72x54 -seed 99 plasma:fractal " + Quote(src_ + "/p9.jpg"))
          .exit_code,
      0);
  const std::string suffix = " --set advanced.thumbs.suffix=_t";
  c = Build("--changed" + suffix);
  ASSERT_EQ(c.code, 0) << c.err;
  written = Rewritten();
  EXPECT_EQ(written["images"], 1);
  EXPECT_EQ(written["thumbs"], 42);
  EXPECT_FALSE(fs::exists(out_ + "/thumbs/p9_s.jpg"));
  EXPECT_TRUE(fs::exists(out_ + "/thumbs/p9_t2.jpg"));

  // Thumbnails that link to nothing, and no slide show: no images any more.
  const std::string settings =
      suffix + " --set advanced.link_target=nothing --set slideshow.type=none";
  c = Build("--changed" + settings);
  ASSERT_EQ(c.code, 0) << c.err;
  EXPECT_FALSE(fs::exists(out_ + "/images/p9.jpg"));
  EXPECT_TRUE(fs::exists(out_ + "/thumbs/p9_t.jpg"));

  // The user's file stayed through all of it, and the gallery is what a clean build makes.
  EXPECT_EQ(contents()["about.html"].second, "my own page");
  const std::string clean = dir_ + "/clean";
  c = Run(Quote(src_) + " -o " + Quote(clean) + settings);
  ASSERT_EQ(c.code, 0) << c.err;
  std::map<std::string, std::string> built, expected;
  for (const auto& [name, identity] : contents()) {
    if (name != "about.html") built[name] = identity.second;
  }
  for (const auto& e : fs::recursive_directory_iterator(clean)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    expected[fs::relative(e.path(), clean).string()].assign(std::istreambuf_iterator<char>(in), {});
  }
  EXPECT_EQ(built.size(), expected.size());
  for (const auto& [name, bytes] : expected) {
    auto it = built.find(name);
    ASSERT_NE(it, built.end()) << name;
    EXPECT_TRUE(it->second == bytes) << name;
  }
}

TEST_F(CliBuild, FirstPageBuildKeepsTheFullKindApart) {
  // A first-page build leaves no full snapshot, but the pictures it made are what a full build
  // makes: the next full --changed build keeps them and writes the pages.
  ASSERT_EQ(Build("--changed --first-page").code, 0);
  Age();
  ASSERT_EQ(Build("--changed").code, 0);
  EXPECT_EQ(Rewritten()["images"], 0);
  EXPECT_EQ(Rewritten()["pages"], 3);
  // After a full build a first-page --changed build has its own snapshot: pages only.
  Age();
  ASSERT_EQ(Build("--changed --first-page").code, 0);
  std::map<std::string, int> written = Rewritten();
  EXPECT_EQ(written["images"], 0);
  EXPECT_EQ(written["thumbs"], 0);
}

TEST_F(CliBuild, ChangedAfterAFailedBuildMakesWhatIsMissing) {
  fs::create_directories(out_ + "/images/river.jpg/blocked");
  Cli c = Build("--changed");
  ASSERT_EQ(c.code, 1);
  EXPECT_THAT(c.err, OneErrorLine("Can't write to file river.jpg"));
  fs::remove_all(out_ + "/images/river.jpg");
  Age();
  ASSERT_EQ(Build("--changed").code, 0);
  // The failed build made the other two pictures: only the image it could not write is made.
  EXPECT_EQ(Rewritten()["images"], 1);
  EXPECT_TRUE(fs::exists(out_ + "/images/river.jpg"));
}

TEST_F(CliBuild, ChangedKeepsCopiedOriginalsAndDeletesThoseOfRemovedPictures) {
  const std::string link = "--set advanced.link_target=original ";
  auto same_bytes = [&](const std::string& name) {
    return RunShell("cmp -s " + Quote(src_ + "/" + name) + " " + Quote(out_ + "/originals/" + name))
               .exit_code == 0;
  };
  Cli c = Build(link);
  ASSERT_EQ(c.code, 0) << c.err;
  for (const char* name : {"beach.jpg", "Forest.PNG", "river.tif"}) {
    EXPECT_TRUE(same_bytes(name)) << name;
  }

  // Nothing changed: every copy stays as it is.
  Age(/*stale_pages=*/false);
  c = Build(link + "--changed");
  ASSERT_EQ(c.code, 0) << c.err;
  EXPECT_EQ(Rewritten()["originals"], 0);

  // A picture changed and one removed: its copy is made again, the other's deleted.
  Age(/*stale_pages=*/false);
  ASSERT_EQ(
      RunShell("/usr/bin/convert -size 90x60 gradient:white-black " + Quote(src_ + "/river.tif"))
          .exit_code,
      0);
  fs::remove(src_ + "/beach.jpg");
  c = Build(link + "--changed");
  ASSERT_EQ(c.code, 0) << c.err;
  EXPECT_EQ(Rewritten()["originals"], 1);
  EXPECT_TRUE(same_bytes("river.tif"));
  EXPECT_FALSE(fs::exists(out_ + "/originals/beach.jpg"));
  EXPECT_TRUE(same_bytes("Forest.PNG"));

  // Linking elsewhere, the copies go too.
  c = Build("--changed");
  ASSERT_EQ(c.code, 0) << c.err;
  EXPECT_THAT(Files(), Not(Contains(::testing::StartsWith("originals/"))));
}

// A folder is built as a new workspace of the desktop program would be: with the user's default
// settings, else the installed ones; --factory takes the factory settings, and a default
// settings file that cannot be read is said to be left out.
TEST_F(CliBuild, FoldersTakeTheDefaultSettingsOfANewWorkspace) {
  auto build = [&](const std::string& out, const std::string& extra) {
    testing::RunResult r =
        RunShell(kCli + " build -q " + Quote(src_) + " -o " + Quote(out) + " " + extra + " 2>&1");
    EXPECT_EQ(r.exit_code, 0) << r.out;
    return r.out;
  };
  auto read = [](const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  };
  auto width = [](const std::string& picture) {
    return std::atoi(RunShell("/usr/bin/identify -format %w " + Quote(picture)).out.c_str());
  };
  // The installed default settings: the gallery of a new workspace.
  const std::string ws = Quote(dir_ + "/new.gw");
  ASSERT_EQ(RunShell(kCli + " new " + ws + " " + Quote(src_) + " >/dev/null").exit_code, 0);
  ASSERT_EQ(RunShell(kCli + " build -q " + ws + " -o " + Quote(dir_ + "/from-new")).exit_code, 0);
  EXPECT_EQ(build(dir_ + "/installed", ""), "");
  EXPECT_EQ(read(dir_ + "/installed/index.htm"), read(dir_ + "/from-new/index.htm"));
  build(dir_ + "/factory", "--factory");
  EXPECT_NE(read(dir_ + "/installed/index.htm"), read(dir_ + "/factory/index.htm"));

  // The user's own, as saved by the desktop program.
  const std::string mine = dir_ + "/data/tamo/default.gs";
  fs::create_directories(dir_ + "/data/tamo");
  ASSERT_EQ(RunShell(kCli + " new " + Quote(mine) + " >/dev/null && " + kCli + " set " +
                     Quote(mine) + " effects.normal.width=40 effects.normal.height=40")
                .exit_code,
            0);
  build(dir_ + "/mine", "");
  EXPECT_THAT(width(dir_ + "/mine/thumbs/beach_s.jpg"),
              ::testing::AllOf(::testing::Gt(20), ::testing::Le(40)));
  EXPECT_GT(width(dir_ + "/factory/thumbs/beach_s.jpg"), 40);
  build(dir_ + "/factory2", "--factory");
  EXPECT_EQ(read(dir_ + "/factory2/index.htm"), read(dir_ + "/factory/index.htm"));

  std::ofstream(mine, std::ios::trunc) << "not a settings file";
  EXPECT_THAT(build(dir_ + "/broken", ""), OneErrorLine(mine + ": "));
  EXPECT_EQ(read(dir_ + "/broken/index.htm"), read(dir_ + "/factory/index.htm"));

  testing::RunResult r = RunShell(kCli + " build --factory " + ws + " 2>&1");
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_THAT(r.out, HasSubstr("--factory is for folders of pictures"));
}

}  // namespace
}  // namespace tamo
