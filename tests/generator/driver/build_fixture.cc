/*
 * Sets up a temporary gallery for each test, runs the build driver on it and inspects the output
 * folder. SetUp() creates the document that the settings accessors reach through gallery_, so they
 * work only after it. Prepare() fills ctx_ from the document and Run() builds from that context,
 * so a setting changed in between may not reach the build; Build() does both in order. To see what
 * a second build writes, a test builds, calls AgeOutput(), builds again and asks Rewritten(); both
 * measure against the same kOld.
 */
#include "build_fixture.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "document/storage/gallery_document.h"
#include "platform/file_io.h"
#include "tests/metadata/tool_run.h"

namespace fs = std::filesystem;

namespace tamo {
namespace {

using testing::Quote;
using testing::RunResult;
using testing::RunShell;

// Computed once per process, so the time that AgeOutput() sets is exactly the one Rewritten()
// compares with.
const fs::file_time_type kOld =
    fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 20);

}  // namespace

void BuildFixture::SetUp() {
  Result<std::string> dir = MakePrivateTempFolder("tamo-build-test-");
  ASSERT_TRUE(dir.ok());
  dir_ = *dir;
  // The final "/" is needed: paths below the output folder are made by appending to this string.
  out_ = dir_ + "/out/";
  Result<std::unique_ptr<ResamplerLibrary>> resampler =
      ResamplerLibrary::Load(std::string(TAMO_STAGE_DIR) + "/bitmaps.dat");
  ASSERT_TRUE(resampler.ok()) << resampler.error().message;
  resampler_ = std::move(*resampler);
  Result<std::unique_ptr<GalleryDocument>> doc = GalleryDocument::Create(TAMO_STAGE_DIR, out_);
  ASSERT_TRUE(doc.ok()) << doc.error().message;
  gallery_ = std::make_unique<cli::CliGallery>(std::move(*doc));
  // Overwriting without clearing lets a test build repeatedly into one folder. The accessors go
  // through gallery_, so this has to follow its creation.
  prefs().overwrite_mode = kOverwriteAlways;
  prefs().clear_output = 0;
}

void BuildFixture::TearDown() { fs::remove_all(dir_); }

std::string BuildFixture::MakePicture(const std::string& relative, const std::string& spec,
                                      const std::string& size) {
  std::string path = dir_ + "/" + relative;
  fs::create_directories(fs::path(path).parent_path());
  std::string what = spec.empty() ? "gradient:orange-navy" : spec;
  RunResult r =
      RunShell("/usr/bin/convert -size " + size + " " + Quote(what) + " " + Quote(path) + " 2>&1");
  // Not an ASSERT, which can't be used in a function that returns a value. The path is returned
  // even if convert failed; "2>&1" brings its error text into r.out.
  EXPECT_EQ(r.exit_code, 0) << r.out;
  return path;
}

void BuildFixture::Add(const std::string& path) {
  ASSERT_EQ(doc().workspace().pictures().AddPictureByUser(path), 0) << path;
}

void BuildFixture::AddPictures(int count) {
  static const char* kColors[] = {"red", "navy", "gold", "teal", "white", "purple", "olive"};
  // One ImageMagick run makes them all.
  std::string command = "/usr/bin/convert -size 64x48";
  for (int i = 0; i < count; ++i) {
    // The second colour moves on by one more with every round of seven: picture 0 is red-navy,
    // picture 7 is red-gold. The first 42 pictures all get different pairs.
    command += std::string(" gradient:") + kColors[i % 7] + "-" + kColors[(i / 7 + i + 1) % 7];
  }
  fs::create_directories(dir_ + "/src");
  // With +adjoin each image goes to its own file, and %d counts from 0, matching the names added
  // below.
  RunResult r = RunShell(command + " +adjoin " + Quote(dir_ + "/src/p%d.jpg") + " 2>&1");
  ASSERT_EQ(r.exit_code, 0) << r.out;
  for (int i = 0; i < count; ++i) Add(dir_ + "/src/p" + std::to_string(i) + ".jpg");
}

void BuildFixture::Prepare() {
  Status st = gallery_->Prepare(ctx_);
  ASSERT_TRUE(st) << st.message();
}

BuildResult BuildFixture::Run(int request) {
  BuildEnvironment env = gallery_->Environment(resampler_.get());
  env.progress = progress_;
  env.ask = ask_;
  env.jobs = jobs_;
  env.pictures_handed_out = handed_out_;
  env.full_size_decode = full_size_decode_;
  env.written = &written_;
  env.memory_budget = memory_budget_;
  // Emptied first, so that error_ never shows the text of an earlier build.
  error_.clear();
  BuildResult r = BuildGallery(ctx_, request, env, &error_, stats_);
  // Read back from env because the mode may change during the build. AfterBuild() follows whether
  // the build succeeded or failed.
  mode_after_ = env.overwrite_mode;
  gallery_->AfterBuild(env);
  return r;
}

BuildResult BuildFixture::Build(int request) {
  Prepare();
  return Run(request);
}

std::vector<std::string> BuildFixture::FilesIn(const std::string& relative) const {
  std::vector<std::string> files;
  std::error_code ec;
  const fs::path base = fs::path(out_) / relative;
  // A missing folder sets ec and gives an empty list instead of an exception. Names are relative
  // to out_, not to the folder asked for: FilesIn("images") returns "images/p0.jpg".
  for (fs::recursive_directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    std::string name = fs::relative(it->path(), out_).string();
    files.push_back(name);
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::string> BuildFixture::OutputFiles() const { return FilesIn(""); }

bool BuildFixture::Exists(const std::string& relative) const {
  // A folder at the path counts as absent, such as one left there by a test to block a write.
  return fs::is_regular_file(out_ + relative);
}

std::string BuildFixture::Read(const std::string& relative) const {
  std::ifstream f(out_ + relative, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void BuildFixture::AgeOutput() const {
  for (const std::string& f : OutputFiles()) {
    // A build leaves pages and copies that hold what it would write alone; one byte more makes
    // them files of an older build.
    const std::string ext = fs::path(f).extension().string();
    // The temporary stream closes at the end of this statement, before the time is set; a later
    // write would make the file look new again.
    if (ext == ".htm" || ext == ".gif") std::ofstream(out_ + f, std::ios::app) << '\n';
    fs::last_write_time(out_ + f, kOld);
  }
}

std::vector<std::string> BuildFixture::Rewritten() const {
  std::vector<std::string> files;
  for (const std::string& f : OutputFiles()) {
    // A day of margin absorbs any rounding of times by the file system; a file written now is
    // about twenty years newer.
    if (fs::last_write_time(out_ + f) > kOld + std::chrono::hours(24)) files.push_back(f);
  }
  return files;
}

}  // namespace tamo
