// tamo-cli build on decompression bombs: a progressive JPEG that claims 65500 x 65500 with
// almost no data, and PNGs of 30000 x 30000 that compress a thousandfold. The build refuses
// them from their headers, makes the other pictures, and its peak memory stays within the
// budget it was given.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "tests/metadata/tool_run.h"

namespace fs = std::filesystem;

namespace tamo {
namespace {

using testing::Quote;
using testing::RunShell;

const std::string kCli = std::string(TAMO_STAGE_BIN) + "/tamo-cli";

void PutBigEndian(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (24 - 8 * i)));
}

void AppendChunk(std::string& png, const char* type, const std::string& data) {
  PutBigEndian(png, static_cast<uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  png += body;
  PutBigEndian(png, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                                static_cast<uInt>(body.size()))));
}

// An 8-bit gray PNG of side x side black pixels. After a full flush the compressor starts
// afresh, so every block of 1000 rows compresses to the same bytes: one is made and repeated.
bool WriteBlackPng(const std::string& path, int side) {
  const std::vector<uint8_t> rows(static_cast<size_t>(side + 1) * 1000, 0);
  z_stream z{};
  if (deflateInit(&z, 9) != Z_OK) return false;
  std::string stream;
  auto pump = [&](int flush, const uint8_t* in, size_t n) {
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = static_cast<uInt>(n);
    do {
      uint8_t out[1 << 16];
      z.next_out = out;
      z.avail_out = sizeof out;
      deflate(&z, flush);
      stream.append(reinterpret_cast<char*>(out), sizeof out - z.avail_out);
    } while (z.avail_out == 0);
  };
  pump(Z_FULL_FLUSH, rows.data(), rows.size());
  const size_t first = stream.size();
  pump(Z_FULL_FLUSH, rows.data(), rows.size());
  const std::string block = stream.substr(first);
  for (int k = 2; k < side / 1000; ++k) stream += block;
  pump(Z_FINISH, nullptr, 0);
  deflateEnd(&z);
  // The checksum of the whole stream, not of the two blocks the compressor saw: for zeros the
  // first sum stays 1 and the second is the length.
  const uint64_t length = static_cast<uint64_t>(side + 1) * static_cast<uint64_t>(side);
  stream.resize(stream.size() - 4);
  PutBigEndian(stream, static_cast<uint32_t>(((length % 65521) << 16) | 1));

  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  PutBigEndian(header, static_cast<uint32_t>(side));
  PutBigEndian(header, static_cast<uint32_t>(side));
  header += std::string("\x08\x00\x00\x00\x00", 5);
  AppendChunk(png, "IHDR", header);
  AppendChunk(png, "IDAT", stream);
  AppendChunk(png, "IEND", "");
  std::ofstream(path, std::ios::binary) << png;
  return true;
}

// A small progressive JPEG by ImageMagick whose frame header is made to claim 65500 x 65500.
bool WriteProgressiveBomb(const std::string& dir, const std::string& path) {
  const std::string small = dir + "/small-progressive.jpg";
  if (RunShell("/usr/bin/convert -size 256x256 -seed 4 plasma:fractal -interlace JPEG " +
               Quote(small))
          .exit_code != 0) {
    return false;
  }
  std::ifstream in(small, std::ios::binary);
  std::string jpeg((std::istreambuf_iterator<char>(in)), {});
  size_t sof = jpeg.find("\xFF\xC2");
  if (sof == std::string::npos) return false;
  for (size_t at : {sof + 5, sof + 7}) jpeg[at] = '\xFF', jpeg[at + 1] = '\xDC';
  std::ofstream(path, std::ios::binary) << jpeg;
  fs::remove(small);
  return true;
}

struct Measured {
  int exit_code = -1;
  long max_rss_kb = 0;  // of the tamo-cli process alone
};

// Runs tamo-cli with `args`, stderr into `err_path`, and reads its peak memory from wait4.
Measured RunMeasured(const std::vector<std::string>& args, const std::string& err_path) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(kCli.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  Measured m;
  pid_t pid = fork();
  if (pid == 0) {
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int null = open("/dev/null", O_WRONLY);
    if (err < 0 || null < 0) _exit(126);
    dup2(err, 2);
    dup2(null, 1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (pid < 0) return m;
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) != pid) return m;
  m.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  m.max_rss_kb = usage.ru_maxrss;
  return m;
}

TEST(CliMemoryBudget, BombsAreRefusedAndPeakMemoryStaysInTheBudget) {
  Result<std::string> made = MakePrivateTempFolder("tamo-cli-memory-test-");
  ASSERT_TRUE(made.ok());
  const std::string dir = *made;
  const std::string src = dir + "/photos", out = dir + "/gallery";
  fs::create_directories(src);
  ASSERT_TRUE(WriteProgressiveBomb(dir, src + "/claims.jpg"));
  ASSERT_TRUE(WriteBlackPng(src + "/black.png", 30000));
  fs::copy_file(src + "/black.png", src + "/black2.png");
  fs::copy_file(src + "/black.png", src + "/black3.png");
  EXPECT_LT(fs::file_size(src + "/black.png"), 4u << 20);
  // Pictures that fit: one made at a reduced JPEG scale, one small PNG.
  ASSERT_EQ(RunShell("cd " + Quote(src) +
                     " && /usr/bin/convert -size 4000x3000 gradient:red-blue large.jpg"
                     " && /usr/bin/convert -size 64x96 gradient:gold-green small.png")
                .exit_code,
            0);

  constexpr long kBudgetMiB = 512;
  Measured run = RunMeasured(
      {"build", src, "-o", out, "--jobs", "4", "--memory-limit", std::to_string(kBudgetMiB) + "M"},
      dir + "/stderr");
  std::ifstream err_file(dir + "/stderr");
  const std::string err((std::istreambuf_iterator<char>(err_file)), {});
  EXPECT_NE(run.exit_code, 2) << err;  // the option is known
  EXPECT_TRUE(fs::exists(out + "/images/large.jpg")) << err;
  EXPECT_TRUE(fs::exists(out + "/images/small.jpg")) << err;
  for (const char* refused : {"claims", "black", "black2", "black3"}) {
    EXPECT_FALSE(fs::exists(out + "/images/" + std::string(refused) + ".jpg")) << refused;
  }
  // The bound is the budget plus the program itself, not a timing.
  EXPECT_GT(run.max_rss_kb, 0);
  EXPECT_LT(run.max_rss_kb, (kBudgetMiB + 128) * 1024) << "peak " << run.max_rss_kb << " KiB";
  fs::remove_all(dir);
}

TEST(CliMemoryBudget, BadLimitsAreUsageErrors) {
  for (const char* bad : {"", "0", "lots", "12Q", "-5M", "99999999999T"}) {
    testing::RunResult r =
        RunShell(kCli + " build /nonexistent --memory-limit " + Quote(bad) + " 2>&1");
    EXPECT_EQ(r.exit_code, 2) << bad << ": " << r.out;
    EXPECT_NE(r.out.find("--memory-limit takes a size such as 4G or 512M"), std::string::npos)
        << r.out;
  }
  testing::RunResult help = RunShell(kCli + " build --help");
  EXPECT_NE(help.out.find("--memory-limit SIZE"), std::string::npos);
}

}  // namespace
}  // namespace tamo
