// bitmaps.dat end to end: the SZDD reader against an independent compressor, the packer's
// output, and every way loading can fail.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "imaging/resize/resampler.h"
#include "pack_for_test.h"
#include "platform/file_io.h"
#include "platform/lz_expand.h"
#include "resampler/bitmaps_format.h"
#include "szdd_writer.h"

namespace tamo {
namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Gives each test a private folder for its data files, and removes it with all its content
// afterwards, also when an assertion ended the test early.
class DataFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Result<std::string> folder = MakePrivateTempFolder("data-file-test-");
    ASSERT_TRUE(folder.ok());
    dir_ = folder.value();
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  // Returns the full path. The check is an EXPECT because gtest's fatal assertions work only in
  // functions that return void.
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = dir_ + "/" + name;
    EXPECT_TRUE(WriteFileAtomic(path, std::span<const uint8_t>(bytes)).ok());
    return path;
  }
  // A failed read is recorded and gives an empty vector, so callers that need the content check
  // for that.
  std::vector<uint8_t> Read(const std::string& path) {
    Result<std::vector<uint8_t>> r = ReadWholeFile(path);
    EXPECT_TRUE(r.ok()) << path;
    return r.ok() ? r.value() : std::vector<uint8_t>{};
  }
  static std::vector<uint8_t> Pack(std::vector<uint8_t> library, bool compress) {
    return PackForTest(std::move(library), compress);
  }

  std::string dir_;
};

TEST_F(DataFileTest, ReadsWhatTheIndependentCompressorWrites) {
  // Repetitive text with long runs exercises matches that overlap their own output.
  std::string text;
  // The text stays below 80,000 bytes, well under the 1 << 20 limit used below, so the first reads
  // return all of it.
  for (int i = 0; i < 3000; ++i) text += "line " + std::to_string(i % 37) + " aaaaaaaaaaaaaaaa\n";
  const std::string plain = Write("plain.txt", Bytes(text));
  ASSERT_EQ(std::system(("cd '" + dir_ + "' && mscompress plain.txt >/dev/null 2>&1").c_str()), 0);
  Result<std::vector<uint8_t>> expanded = ReadExpandedFile(plain + "_", 1 << 20);
  ASSERT_TRUE(expanded.ok()) << expanded.error().message;
  EXPECT_EQ(expanded.value(), Bytes(text));
  // Uncompressed files are read as they are, and the limit cuts both forms.
  EXPECT_EQ(ReadExpandedFile(plain, 1 << 20).value(), Bytes(text));
  // Reaching the limit is not an error: the call succeeds with the first 10 bytes.
  EXPECT_EQ(ReadExpandedFile(plain + "_", 10).value(), Bytes(text.substr(0, 10)));
  EXPECT_EQ(ReadExpandedFile(plain, 10).value(), Bytes(text.substr(0, 10)));
}

TEST_F(DataFileTest, TheIndependentExpanderReadsOurCompressor) {
  std::vector<uint8_t> data = Read(RESAMPLER_LIBRARY_PATH);
  ASSERT_FALSE(data.empty());
  const std::string packed = Write("lib.so_", CompressSzdd(data));
  const std::string out = dir_ + "/lib.so";
  ASSERT_EQ(std::system(("msexpand < '" + packed + "' > '" + out + "' 2>/dev/null").c_str()), 0);
  EXPECT_EQ(Read(out), data);
  // The limit equals the expanded size exactly, which must still be enough. Empty input is valid
  // too and expands to nothing.
  EXPECT_EQ(ExpandLz(CompressSzdd(data), data.size()).value(), data);
  EXPECT_EQ(ExpandLz(CompressSzdd({}), 100).value(), std::vector<uint8_t>{});
}

TEST_F(DataFileTest, AHeaderClaimingHugeLengthStopsAtTheDataEnd) {
  std::vector<uint8_t> packed = CompressSzdd(Bytes("abc"));
  // Byte 13 is the highest of the header's four little-endian length bytes, so a length of 3
  // becomes 0xFF000003. With SIZE_MAX as the limit, just the end of the data can stop the
  // expander, and it must report that as a failure.
  packed[13] = 0xFF;  // claims almost 4 GB
  EXPECT_FALSE(ExpandLz(packed, SIZE_MAX).ok());
}

TEST_F(DataFileTest, TruncatedCompressedDataFails) {
  std::vector<uint8_t> packed = CompressSzdd(Bytes(std::string(5000, 'x') + "tail"));
  // The cuts fall inside the 14-byte header, right after it with no data left, and one byte before
  // the end.
  for (size_t cut : {size_t{9}, size_t{14}, packed.size() - 1}) {
    std::vector<uint8_t> part(packed.begin(), packed.begin() + cut);
    EXPECT_FALSE(ExpandLz(part, 1 << 20).ok()) << cut;
  }
}

TEST_F(DataFileTest, AGoodDataFileLoadsCompressedAndUncompressed) {
  const std::vector<uint8_t> library = Read(RESAMPLER_LIBRARY_PATH);
  using From = ResamplerLibrary::LoadFrom;
  // Covers both ways of loading with both forms of the file; each round overwrites the same
  // bitmaps.dat.
  for (From from : {From::kMemoryFirst, From::kTemporaryFileOnly}) {
    for (bool compress : {true, false}) {
      const bool memory = from == From::kMemoryFirst;
      SCOPED_TRACE(std::string(compress ? "compressed" : "stored") + (memory ? ", memory" : ""));
      const std::string path = Write("bitmaps.dat", Pack(library, compress));
      Result<std::unique_ptr<ResamplerLibrary>> loaded = ResamplerLibrary::Load(path, from);
      ASSERT_TRUE(loaded.ok()) << loaded.error().message;
      // A copy of the path, because it is needed after the library object is gone.
      const std::string temp = loaded.value()->temporary_file();
      if (memory) {
        EXPECT_EQ(temp, "");
        EXPECT_EQ(loaded.value()->loaded_from().rfind("/proc/self/fd/", 0), 0u);
      } else {
        const std::string name = temp.substr(temp.rfind('/') + 1);
        EXPECT_EQ(name.substr(0, 3), "$$$");
        struct stat st {};
        // The folder around the temporary file must have mode 0700, so that other users can't
        // reach the library before it is loaded.
        ASSERT_EQ(stat(temp.substr(0, temp.rfind('/')).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        ASSERT_EQ(access(temp.c_str(), F_OK), 0);
      }

      ImageBuffer src, dst;
      ASSERT_TRUE(src.Allocate(4, 4));
      ASSERT_TRUE(dst.Allocate(2, 2));
      // Fills all 16 pixels of the 4 x 4 picture in one go, as its rows lie next to each other. A
      // solid colour must come out unchanged, which shows that the loaded functions really run.
      std::fill_n(src.Row(0), 16, 0xFF336699u);
      EXPECT_EQ(loaded.value()->Resample(src, dst), 0);
      EXPECT_EQ(dst.At(1, 1), 0xFF336699u);

      loaded.value().reset();  // unloading deletes the temporary file
      if (!memory) {
        EXPECT_NE(access(temp.c_str(), F_OK), 0);
      }
    }
  }
  // The staged installation file is the compressed form.
  const std::vector<uint8_t> staged = Read(std::string(TAMO_STAGE_DIR) + "/bitmaps.dat");
  EXPECT_TRUE(IsSzdd(staged));
  EXPECT_TRUE(ResamplerLibrary::Load(std::string(TAMO_STAGE_DIR) + "/bitmaps.dat").ok());
}

TEST_F(DataFileTest, FailuresSayWhatWentWrongInOneLineNamingTheFile) {
  const std::vector<uint8_t> library = Read(RESAMPLER_LIBRARY_PATH);
  std::vector<uint8_t> flipped = Pack(library, false);
  // One changed bit is enough for the CRC-32 to differ. The data is packed without compression so
  // that the change meets the checksum and not the expander.
  flipped[flipped.size() / 2] ^= 0x01;
  // Pack gives the text a correct checksum, so loading gets past that check and fails at opening
  // the library.
  std::vector<uint8_t> not_a_library = Pack(Bytes("just some text, not ELF"), true);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* reason;
  };
  // Each file is meant to fail at a different check. Three bytes can't even hold the 4-byte
  // checksum, and kMaxDataBytes zeros become four bytes too many once Pack has added it.
  const Case cases[] = {
      {"flipped.dat", flipped, "checksum"},
      {"short.dat", {1, 2, 3}, "too short"},
      {"text.dat", not_a_library, "not a loadable library"},
      {"noexport.dat", Pack(Read(MISSING_EXPORT_LIBRARY_PATH), true),
       "export missing: resize_get_tabs"},
      {"huge.dat", Pack(std::vector<uint8_t>(bitmaps::kMaxDataBytes, 0), true), "too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(c.name, c.bytes);
    Result<std::unique_ptr<ResamplerLibrary>> loaded = ResamplerLibrary::Load(path);
    ASSERT_FALSE(loaded.ok());
    const std::string& message = loaded.error().message;
    EXPECT_NE(message.find(path), std::string::npos) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  }
  // For a file that doesn't exist, the path in the message is checked but not the wording of the
  // reason.
  Result<std::unique_ptr<ResamplerLibrary>> missing = ResamplerLibrary::Load(dir_ + "/none.dat");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().message.find(dir_ + "/none.dat"), std::string::npos);
}

TEST_F(DataFileTest, FailedLoadsLeaveNoTemporaryFilesBehind) {
  const std::string tmp = dir_ + "/tmp";
  ASSERT_EQ(mkdir(tmp.c_str(), 0700), 0);
  // With TMPDIR pointing at an empty folder of the test's own, anything left behind can be
  // counted.
  setenv("TMPDIR", tmp.c_str(), 1);
  const std::string path = Write("noexport.dat", Pack(Read(MISSING_EXPORT_LIBRARY_PATH), true));
  EXPECT_FALSE(ResamplerLibrary::Load(path).ok());
  // Restored before the next ASSERT, which could leave the test and pass the setting on to later
  // ones.
  unsetenv("TMPDIR");
  DIR* d = opendir(tmp.c_str());
  ASSERT_NE(d, nullptr);
  // Counts names that don't start with a dot, which skips "." and "..".
  int entries = 0;
  while (dirent* e = readdir(d)) entries += e->d_name[0] != '.';
  closedir(d);
  EXPECT_EQ(entries, 0);

  // No temporary folder can be made: loading from memory needs none; the temporary file fails
  // and says so.
  const std::string good = Write("good.dat", Pack(Read(RESAMPLER_LIBRARY_PATH), true));
  setenv("TMPDIR", (dir_ + "/missing").c_str(), 1);
  // Both loads run while TMPDIR names a folder that doesn't exist; their results are checked once
  // it is unset.
  Result<std::unique_ptr<ResamplerLibrary>> from_memory = ResamplerLibrary::Load(good);
  Result<std::unique_ptr<ResamplerLibrary>> no_temp =
      ResamplerLibrary::Load(good, ResamplerLibrary::LoadFrom::kTemporaryFileOnly);
  unsetenv("TMPDIR");
  EXPECT_TRUE(from_memory.ok()) << from_memory.error().message;
  ASSERT_FALSE(no_temp.ok());
  EXPECT_NE(no_temp.error().message.find(good), std::string::npos) << no_temp.error().message;
}

}  // namespace
}  // namespace tamo
