// tamo-cli upload end to end against a real FTP server.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "ftp_test_server.h"

namespace tamo::test {
namespace {

namespace fs = std::filesystem;

struct CliRun {
  int exit_code = -1;
  std::string stderr_text;
};

// Runs `command` through the shell with `input` on stdin; stderr is captured, stdout dropped.
CliRun RunShell(const std::string& command, const std::string& input, const fs::path& work) {
  fs::path in = work / "stdin.txt", err = work / "stderr.txt";
  std::FILE* f = std::fopen(in.c_str(), "w");
  std::fputs(input.c_str(), f);
  std::fclose(f);
  std::string full = command + " <'" + in.string() + "' >/dev/null 2>'" + err.string() + "'";
  int status = std::system(full.c_str());
  CliRun run;
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.stderr_text = ReadFile(err);
  return run;
}

std::string Cli() { return std::string(TAMO_STAGE_BIN) + "/tamo-cli"; }

TEST(CliUploadTest, UploadsAFolderAndReportsLoginFailures) {
  FtpTestServer server;
  ASSERT_TRUE(server.started());
  TempFolder local;
  fs::path out = local.path() / "out";
  WriteFile(out / "index.htm", 5000, 1);
  WriteFile(out / "images" / "a.jpg", 3000, 2);
  std::string base = Cli() + " upload --folder '" + out.string() +
                     "' --subfolder images --server ' ftp://127.0.0.1/ ' --port " +
                     std::to_string(server.port()) + " --user gallery --password-stdin";

  CliRun ok = RunShell(base + " --remote-dir /site/ --passive", "s3cret-pw\n", local.path());
  EXPECT_EQ(ok.exit_code, 0) << ok.stderr_text;
  EXPECT_EQ(ReadFile(server.home() / "site" / "index.htm"), ReadFile(out / "index.htm"));
  EXPECT_EQ(ReadFile(server.home() / "site" / "images" / "a.jpg"),
            ReadFile(out / "images" / "a.jpg"));

  // Again, in active mode, skipping what is there: no terminal to ask, nothing replaced.
  WriteFile(out / "index.htm", 10, 3);
  CliRun skip =
      RunShell(base + " --remote-dir site --active --overwrite none", "s3cret-pw\n", local.path());
  EXPECT_EQ(skip.exit_code, 0) << skip.stderr_text;
  EXPECT_EQ(fs::file_size(server.home() / "site" / "index.htm"), 5000u);

  CliRun refused = RunShell(base, "not-the-password\n", local.path());
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_NE(refused.stderr_text.find("Connection failed: Incorrect user name or password"),
            std::string::npos)
      << refused.stderr_text;
  EXPECT_EQ(refused.stderr_text.find("not-the-password"), std::string::npos);

  CliRun usage = RunShell(Cli() + " upload --folder x --overwrite sometimes", "", local.path());
  EXPECT_EQ(usage.exit_code, 2);
}

// A built workspace goes up with its own FTP settings, output folder and role subfolders; the
// workspace file keeps no password.
TEST(CliUploadTest, UploadsABuiltWorkspace) {
  FtpTestServer server;
  ASSERT_TRUE(server.started());
  TempFolder local;
  fs::path pics = local.path() / "pics", out = local.path() / "out";
  fs::create_directories(pics);
  for (const char* name : {"a.jpg", "b.jpg"}) {
    std::string make =
        "/usr/bin/convert -size 64x48 gradient:red-blue '" + (pics / name).string() + "'";
    ASSERT_EQ(std::system(make.c_str()), 0);
  }
  fs::path gw = local.path() / "g.gw";
  std::string q = "'";
  ASSERT_EQ(RunShell(Cli() + " new " + q + gw.string() + q + " " + q + pics.string() + q, "",
                     local.path())
                .exit_code,
            0);
  CliRun set =
      RunShell(Cli() + " set " + q + gw.string() + q + " workspace.output=" + q + out.string() + q +
                   " ftp.server=127.0.0.1 ftp.port=" + std::to_string(server.port()) +
                   " ftp.user=gallery ftp.directory=web ftp.passive=1",
               "", local.path());
  ASSERT_EQ(set.exit_code, 0) << set.stderr_text;
  CliRun build = RunShell(Cli() + " build " + q + gw.string() + q, "", local.path());
  ASSERT_EQ(build.exit_code, 0) << build.stderr_text;

  CliRun up = RunShell(Cli() + " upload " + q + gw.string() + q + " --password-stdin",
                       "s3cret-pw\n", local.path());
  ASSERT_EQ(up.exit_code, 0) << up.stderr_text;
  for (const char* f : {"index.htm", "images/a.jpg", "thumbs/b_s.jpg", "pages/a.htm"}) {
    EXPECT_EQ(ReadFile(server.home() / "web" / f), ReadFile(out / f)) << f;
  }
  EXPECT_EQ(ReadFile(gw).find("s3cret-pw"), std::string::npos);
}

TEST(CliUploadTest, UnknownServerNameInsideANetworkNamespace) {
  // No network at all in the namespace, so the look-up fails here and nothing leaves the
  // machine.
  if (std::system("unshare -rn true >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "cannot create a network namespace (unshare -rn) on this machine";
  }
  TempFolder local;
  WriteFile(local.path() / "out" / "index.htm", 10);
  CliRun run =
      RunShell("unshare -rn " + Cli() + " upload --folder '" + (local.path() / "out").string() +
                   "' --server nosuch.invalid --user u --password-stdin",
               "pw\n", local.path());
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.stderr_text.find("Connection failed: Incorrect server name"), std::string::npos)
      << run.stderr_text;
}

}  // namespace
}  // namespace tamo::test
