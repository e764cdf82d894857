// tamo-cli builds of HEIF, AVIF and WebP pictures made by the formats' own encoders, with EXIF
// written by exiftool: the images and thumbnails are made, the pages show the EXIF values, and
// cut copies are named with their reason and left out.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/file_io.h"
#include "tests/metadata/tool_run.h"

namespace fs = std::filesystem;

namespace tamo {
namespace {

using ::testing::HasSubstr;
using testing::Quote;
using testing::RunShell;

// A file that can't be opened reads as an empty string, so the page check below fails on the
// missing model name.
std::string Read(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

struct Size {
  int width = 0, height = 0;
};
// The exit code is not looked at: when identify prints no numbers, sscanf fills nothing and the
// size stays 0 x 0, which the callers' width checks turn into a failure.
Size Identify(const std::string& path) {
  Size s;
  std::string out = RunShell("/usr/bin/identify -format '%w %h' " + Quote(path)).out;
  std::sscanf(out.c_str(), "%d %d", &s.width, &s.height);
  return s;
}

TEST(CliFormats, PhoneAndWebPicturesBuildWithTheirExif) {
  Result<std::string> made = MakePrivateTempFolder("tamo-cli-formats-test-");
  ASSERT_TRUE(made.ok());
  const std::string dir = *made;
  const std::string src = dir + "/photos", out = dir + "/gallery";
  // The variable is inherited by the tamo-cli processes started below, so their cache lookups go
  // to the temporary folder and not to the user's own cache.
  setenv("XDG_CACHE_HOME", (dir + "/cache").c_str(), 1);
  fs::create_directories(src);
  const std::string jpeg = dir + "/source.jpg";
  ASSERT_EQ(
      RunShell("/usr/bin/convert -size 320x240 -seed 4 plasma:fractal " + Quote(jpeg)).exit_code,
      0);
  struct Case {
    const char* name;
    std::string encode;
    const char* model;
  } cases[] = {
      {"phone.heic", "heif-enc -q 70 -o " + Quote(src + "/phone.heic") + " " + Quote(jpeg),
       "Heic Cam 1"},
      {"still.avif", "heif-enc -A -q 70 -o " + Quote(src + "/still.avif") + " " + Quote(jpeg),
       "Avif Cam 2"},
      {"web.webp", "cwebp -quiet -q 70 " + Quote(jpeg) + " -o " + Quote(src + "/web.webp"),
       "Webp Cam 3"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(RunShell(c.encode + " 2>&1").exit_code, 0) << c.encode;
    const std::string path = src + "/" + c.name;
    // The tags are written into the encoded file, not the JPEG, so they must be read from each
    // format's own container. Each model differs, so a page showing another picture's EXIF fails.
    ASSERT_EQ(RunShell("/usr/bin/exiftool -q -overwrite_original -Make=Tamo " +
                       Quote(std::string("-Model=") + c.model) + " " + Quote(path))
                  .exit_code,
              0);
  }
  const std::string cli = std::string(TAMO_STAGE_BIN) + "/tamo-cli build --factory ";
  testing::RunResult r = RunShell(cli + Quote(src) + " -q -o " + Quote(out) + " 2>&1");
  ASSERT_EQ(r.exit_code, 0) << r.out;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Outputs are named by the stem: phone.heic gives images/phone.jpg, thumbs/phone_s.jpg,
    // thumbs/phone_s2.jpg and pages/phone.htm.
    const std::string base = fs::path(c.name).stem().string();
    Size image = Identify(out + "/images/" + base + ".jpg");
    // The source JPEG is 320x240, so the built image must keep its size.
    EXPECT_EQ(image.width, 320);
    EXPECT_EQ(image.height, 240);
    EXPECT_GT(Identify(out + "/thumbs/" + base + "_s.jpg").width, 0);
    EXPECT_GT(Identify(out + "/thumbs/" + base + "_s2.jpg").width, 0);
    EXPECT_THAT(Read(out + "/pages/" + base + ".htm"), HasSubstr(c.model));
  }

  // Cut copies fail with the file's name and why; the others are still made.
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = ReadWholeFile(src + "/" + c.name).value();
    bytes.resize(bytes.size() / 2);
    // The cut copies go beside the whole pictures, so the next build sees six sources, three of
    // them broken.
    ASSERT_TRUE(WriteFileAtomic(src + "/cut_" + c.name, bytes).ok());
  }
  // A fresh output folder: an image found there can't be left over from the first build. The
  // redirect puts stderr into r.out for the message checks.
  r = RunShell(cli + Quote(src) + " -q -o " + Quote(dir + "/second") + " 2>&1");
  // One failed picture or more makes the exit code 1, even though the whole pictures are built.
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_THAT(r.out, HasSubstr("tamo-cli: " + src +
                               "/cut_phone.heic: Invalid input: Unexpected end of file"));
  EXPECT_THAT(r.out, HasSubstr("tamo-cli: " + src +
                               "/cut_still.avif: Invalid input: Unexpected end of file"));
  EXPECT_THAT(r.out, HasSubstr("tamo-cli: " + src + "/cut_web.webp: file truncated"));
  EXPECT_THAT(r.out, HasSubstr("3 of 6 pictures could not be made"));
  EXPECT_TRUE(fs::exists(dir + "/second/images/phone.jpg"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tamo
