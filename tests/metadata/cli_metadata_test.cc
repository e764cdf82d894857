// tamo-cli metadata end to end: the staged program on files written by exiftool and by hand.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "metadata/metadata_tags.h"
#include "platform/file_io.h"
#include "tests/metadata/jpeg_bytes.h"
#include "tests/metadata/tool_run.h"

namespace tamo {
namespace {

using testing::Quote;
using testing::RunShell;

const std::string kCli = std::string(TAMO_STAGE_BIN) + "/tamo-cli";

// Checks that the JSON is valid UTF-8 and well formed, and flattens it to lines
// "index<TAB>key<TAB>json-value", tags in their order.
constexpr char kFlatten[] =
    "import json,sys\n"
    "files = json.loads(sys.stdin.buffer.read().decode('utf-8'))\n"
    "for i, f in enumerate(files):\n"
    "  keys = ['file', 'opened'] + ([] if f['opened'] else ['error']) + ['found', 'tags']\n"
    "  assert list(f.keys()) == keys, f.keys()\n"
    "  print(i, 'file', json.dumps(f['file']), sep='\\t')\n"
    "  print(i, 'opened', json.dumps(f['opened']), sep='\\t')\n"
    "  if not f['opened']: print(i, 'error', json.dumps(f['error']), sep='\\t')\n"
    "  print(i, 'found', json.dumps(f['found']), sep='\\t')\n"
    "  print(i, 'keys', ','.join(f['tags'].keys()), sep='\\t')\n"
    "  for k, v in f['tags'].items():\n"
    "    assert isinstance(v, str)\n"
    "    print(i, k, json.dumps(v), sep='\\t')\n";

class CliMetadata : public ::testing::Test {
 protected:
  // A failed assertion here makes the test body be skipped, so no test runs without its folder.
  void SetUp() override {
    Result<std::string> folder = MakePrivateTempFolder("tamo-cli-metadata-test");
    ASSERT_TRUE(folder.ok());
    folder_ = *folder;
  }
  // Also runs after a fatal failure in a test, so files do not pile up.
  void TearDown() override { RunShell("rm -rf " + Quote(folder_)); }

  std::string folder_;
};

// Joins the tag names in table order, the form of the "keys" line that kFlatten prints. Comparing
// the two checks that no tag is missing, added or moved.
std::string AllNames() {
  std::string names;
  for (std::string_view n : kMetadataTagNames) {
    if (!names.empty()) names += ',';
    names += n;
  }
  return names;
}

TEST_F(CliMetadata, JsonForGoodHostileMissingAndPlainFiles) {
  const std::string camera = folder_ + "/camera.jpg";
  ASSERT_TRUE(testing::MakeTinyJpeg(camera));
  // exiftool stores IPTC text as Latin-1 unless told otherwise: "Z\xFCrich" becomes UTF-8.
  ASSERT_EQ(RunShell("/usr/bin/exiftool -q -overwrite_original -Make='Example Co' "
                     "-ExposureTime=0.004 -FNumber=2.8 -ISO=2 -City=Zürich "
                     "-CopyrightNotice='(c) \"Ann\" \\ Bob' " +
                     Quote(camera))
                .exit_code,
            0);

  const std::string hostile = folder_ + "/hostile.jpg";
  {
    testing::TiffBlock t(false);
    // The length 11 counts the NUL. The ten bytes before it mix a control character, a tab, the
    // invalid byte FF, a C3 whose following byte does not continue it, and a valid three-byte euro
    // sign.
    t.AddDirectory({t.Ascii(0x010F, std::string("a\x01\tb\xFF\xC3(\xE2\x82\xAC", 11))});
    const testing::Bytes b =
        testing::Cat({testing::Soi(), testing::ExifSegment(t.bytes()), testing::ScanAndEnd()});
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the program reads it.
    std::ofstream(hostile, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  const std::string plain = folder_ + "/plain.jpg";
  ASSERT_TRUE(testing::MakeTinyJpeg(plain));
  const std::string missing = folder_ + "/missing.jpg";

  // The argument order sets the indices used below: 0 camera, 1 missing, 2 hostile, 3 plain.
  // Errors go to a file so that they cannot mix with the JSON. The echo comes last and would hide
  // the program's status, so it prints that status as a final line.
  const testing::RunResult r = RunShell(Quote(kCli) + " metadata --json " + Quote(camera) + " " +
                                        Quote(missing) + " " + Quote(hostile) + " " + Quote(plain) +
                                        " 2>" + Quote(folder_ + "/err") + "; echo \"exit $?\"");
  std::istringstream lines(r.out);
  std::vector<std::string> out_lines;
  for (std::string l; std::getline(lines, l);) out_lines.push_back(l);
  ASSERT_FALSE(out_lines.empty());
  EXPECT_EQ(out_lines.back(), "exit 1");  // the missing file, reported after the others

  const std::string err = RunShell("cat " + Quote(folder_ + "/err")).out;
  EXPECT_EQ(err.rfind("tamo-cli: ", 0), 0u) << err;
  // One newline means one message: only the missing file is reported.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("missing.jpg"), std::string::npos);

  // Cuts off the echoed status line. Searching from the end keeps this right even if a tag's text
  // contains "exit ".
  const std::string json = r.out.substr(0, r.out.rfind("exit "));
  const std::string json_path = folder_ + "/out.json";
  std::ofstream(json_path) << json;
  // Python's parser judges the output independently: invalid UTF-8, broken JSON, a wrong key order
  // or a tag that is not a string gives a non-zero exit code.
  const testing::RunResult flat =
      RunShell("/usr/bin/python3 -c " + Quote(kFlatten) + " <" + Quote(json_path));
  ASSERT_EQ(flat.exit_code, 0) << json;
  // The added newline makes the value match up to its end, so "400" does not pass for a longer
  // value.
  auto has = [&](const std::string& line) {
    return flat.out.find(line + "\n") != std::string::npos;
  };
  // The full set of tags is expected for all four files, even for the one that cannot be opened.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(has(std::to_string(i) + "\tkeys\t" + AllNames())) << i;
  EXPECT_TRUE(has("0\tfound\ttrue"));
  EXPECT_TRUE(has("0\texifcameramake\t\"Example Co\""));
  // 0.004 seconds is shown as a fraction, since 1 / 0.004 = 250.
  EXPECT_TRUE(has("0\texifexposuretime\t\"(1/250)\""));
  EXPECT_TRUE(has("0\texifaperturefnumber\t\"f/2.8\""));
  // The stored ISO of 2 is below 50 and is multiplied by 200.
  EXPECT_TRUE(has("0\texifisoequivalent\t\"400\""));
  EXPECT_TRUE(has("0\texifwidth\t\"16\""));
  EXPECT_TRUE(has("0\texifflashused\t\"\""));
  // json.dumps writes non-ASCII characters as escapes, so this spelling comes from the flattening
  // script and says nothing about how the program wrote the letter.
  EXPECT_TRUE(has("0\tiptccity\t\"Z\\u00fcrich\""));
  EXPECT_TRUE(has("0\tiptccopyrightnotice\t\"(c) \\\"Ann\\\" \\\\ Bob\""));
  // A file that cannot be opened is told apart from one without metadata.
  EXPECT_TRUE(has("1\topened\tfalse"));
  EXPECT_TRUE(has("1\terror\t\"No such file or directory\""));
  EXPECT_TRUE(has("1\tfound\tfalse"));
  EXPECT_TRUE(has("3\topened\ttrue"));
  EXPECT_TRUE(has("1\texifwidth\t\"\""));
  // FF and the stray C3 each become one replacement character. The bracket after C3 is kept, and
  // so is the euro sign.
  EXPECT_TRUE(has("2\texifcameramake\t\"a\\u0001\\tb\\ufffd\\ufffd(\\u20ac\""));
  EXPECT_TRUE(has("3\tfound\tfalse"));
  EXPECT_TRUE(has("3\tfile\t" + std::string("\"") + plain + "\""));
}

TEST_F(CliMetadata, ListingAndUsage) {
  const std::string camera = folder_ + "/camera.jpg";
  ASSERT_TRUE(testing::MakeTinyJpeg(camera));
  ASSERT_EQ(RunShell("/usr/bin/exiftool -q -overwrite_original -Make='Example Co' "
                     "-By-line=Ann " +
                     Quote(camera))
                .exit_code,
            0);
  const testing::RunResult r = RunShell(Quote(kCli) + " metadata " + Quote(camera));
  EXPECT_EQ(r.exit_code, 0);
  // The listing for people puts the file's path on a line of its own, with the tags indented below
  // it.
  EXPECT_NE(r.out.find(camera + ":\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  exifcameramake  "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" Example Co\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" Ann\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("exifiscolor"), std::string::npos) << r.out;  // empty tags are left out

  // Status 2 marks wrong usage, here no file at all and then an unknown option, while 1 is for a
  // file that could not be read.
  EXPECT_EQ(RunShell(Quote(kCli) + " metadata 2>/dev/null").exit_code, 2);
  EXPECT_EQ(RunShell(Quote(kCli) + " metadata --xml " + Quote(camera) + " 2>/dev/null").exit_code,
            2);
  const testing::RunResult help = RunShell(Quote(kCli) + " metadata --help");
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("--json"), std::string::npos);
}

}  // namespace
}  // namespace tamo
