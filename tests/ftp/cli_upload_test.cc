// tamo-cli upload end to end against a real FTP server.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ftp_test_server.h"

namespace tamo::test {
namespace {

namespace fs = std::filesystem;

// What one run of the program left behind. An exit code of -1 stands for a run that did not end by
// itself, such as one killed by a signal, so it cannot be mistaken for a real code.
struct CliRun {
  int exit_code = -1;
  std::string stderr_text;
  std::string stdout_text;
};

// The shell command that runs `command` with `input` on stdin and its output in `work`.
std::string Redirected(const std::string& command, const std::string& input, const fs::path& work) {
  // The input goes through a file, so the program finds no terminal on stdin and cannot stop to
  // ask a question.
  fs::path in = work / "stdin.txt";
  std::FILE* f = std::fopen(in.c_str(), "w");
  std::fputs(input.c_str(), f);
  std::fclose(f);
  // The paths are wrapped in single quotes, so `work` must not contain one. The redirections are
  // added at the end and cover the whole run only while `command` is a single simple command. File
  // names are fixed, so a second run in the same folder overwrites the output of the first.
  return command + " <'" + in.string() + "' >'" + (work / "stdout.txt").string() + "' 2>'" +
         (work / "stderr.txt").string() + "'";
}

// Turns a wait status, from std::system or waitpid, into a result. Call it once the program has
// ended and before the next run in the same folder, because it reads the captured output from the
// files named in Redirected.
CliRun Collect(int status, const fs::path& work) {
  CliRun run;
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.stderr_text = ReadFile(work / "stderr.txt");
  run.stdout_text = ReadFile(work / "stdout.txt");
  return run;
}

// Runs `command` through the shell with `input` on stdin; stdout and stderr are captured.
CliRun RunShell(const std::string& command, const std::string& input, const fs::path& work) {
  return Collect(std::system(Redirected(command, input, work).c_str()), work);
}

std::string Cli() { return std::string(TAMO_STAGE_BIN) + "/tamo-cli"; }

// tamo-cli with its home, preferences store and user data inside `local`.
std::string PrivateCli(const fs::path& local) {
  // The opening quote is part of `q`, and each use adds its own ending and closing quote: for /t/x
  // this gives HOME='/t/x' and XDG_CONFIG_HOME='/t/x/config'. Assignments in front of a command
  // hold for that command only, so the user's own preferences are neither read nor changed.
  std::string q = "'" + local.string();
  return "HOME=" + q + "' XDG_CONFIG_HOME=" + q + "/config' XDG_DATA_HOME=" + q + "/data' " + Cli();
}

// Makes JPEG pictures by ImageMagick.
void MakePictures(const fs::path& folder, std::initializer_list<const char*> names) {
  fs::create_directories(folder);
  for (const char* name : names) {
    std::string make =
        "/usr/bin/convert -size 64x48 gradient:red-blue '" + (folder / name).string() + "'";
    // A fatal assertion needs a function returning void, and it leaves only this helper; the test
    // that called it carries on.
    ASSERT_EQ(std::system(make.c_str()), 0);
  }
}

// A text with a CR LF and a command after it, as the shell's printf makes it.
std::string Injected(const std::string& before) {
  // The doubled backslashes reach the shell as \r\n, and printf turns them into the real
  // characters. Command substitution strips only trailing line ends, so the one in the middle
  // survives, and the outer double quotes keep the blank in the text from splitting it into two
  // arguments.
  return "\"$(printf '" + before + "\\r\\nDELE victim.txt')\"";
}

TEST(CliUploadTest, UploadsAFolderAndReportsLoginFailures) {
  FtpTestServer server;
  ASSERT_TRUE(server.started());
  TempFolder local;
  fs::path out = local.path() / "out";
  WriteFile(out / "index.htm", 5000, 1);
  WriteFile(out / "images" / "a.jpg", 3000, 2);
  // The server is written with blanks around it, a scheme and a closing slash, and the upload must
  // still find the host. The same base serves three runs, which differ in directory, transfer mode
  // and password.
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
  // The local file now has 10 bytes while the server holds the 5000 from the first run, so the
  // size checked below tells a skipped file from a replaced one. The directory is "site" this time
  // and "/site/" before; both must name the same folder.
  CliRun skip =
      RunShell(base + " --remote-dir site --active --overwrite none", "s3cret-pw\n", local.path());
  EXPECT_EQ(skip.exit_code, 0) << skip.stderr_text;
  EXPECT_EQ(fs::file_size(server.home() / "site" / "index.htm"), 5000u);

  CliRun refused = RunShell(base, "not-the-password\n", local.path());
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_NE(refused.stderr_text.find("Connection failed: Incorrect user name or password"),
            std::string::npos)
      << refused.stderr_text;
  // The password must not be repeated in the error output, even when it is wrong.
  EXPECT_EQ(refused.stderr_text.find("not-the-password"), std::string::npos);

  // A bad option value ends with 2, unlike the 1 of an upload that was tried and failed. No server
  // is given, since the run must stop at the options.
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
  // The login, target directory and output folder are saved in the workspace file, so the upload
  // below names only that file and reads the password from stdin.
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
  // One file from each place the build writes to: the top folder, images, thumbnails and pages. A
  // role folder missing from the upload would show here.
  for (const char* f : {"index.htm", "images/a.jpg", "thumbs/b_s.jpg", "pages/a.htm"}) {
    EXPECT_EQ(ReadFile(server.home() / "web" / f), ReadFile(out / f)) << f;
  }
  EXPECT_EQ(ReadFile(gw).find("s3cret-pw"), std::string::npos);
}

// A gallery linking to copies of its originals sends them too.
TEST(CliUploadTest, UploadsTheCopiedOriginals) {
  FtpTestServer server;
  ASSERT_TRUE(server.started());
  TempFolder local;
  fs::path pics = local.path() / "pics", out = local.path() / "out";
  MakePictures(pics, {"a.jpg", "b.jpg"});
  const std::string q = "'", gw = q + (local.path() / "g.gw").string() + q;
  ASSERT_EQ(
      RunShell(Cli() + " new " + gw + " " + q + pics.string() + q, "", local.path()).exit_code, 0);
  // No ftp.directory is set, so the gallery lands directly in the server's home folder, and the
  // originals are looked for there.
  CliRun set = RunShell(Cli() + " set " + gw + " workspace.output=" + q + out.string() + q +
                            " advanced.link_target=original ftp.server=127.0.0.1 ftp.port=" +
                            std::to_string(server.port()) + " ftp.user=gallery ftp.passive=1",
                        "", local.path());
  ASSERT_EQ(set.exit_code, 0) << set.stderr_text;
  ASSERT_EQ(RunShell(Cli() + " build " + gw, "", local.path()).exit_code, 0);
  CliRun up = RunShell(Cli() + " upload " + gw + " --password-stdin", "s3cret-pw\n", local.path());
  ASSERT_EQ(up.exit_code, 0) << up.stderr_text;
  for (const char* f : {"a.jpg", "b.jpg"}) {
    // Compared with the source pictures and not with the output folder, so this proves both that
    // the build copied them unchanged and that the upload sent them whole.
    EXPECT_EQ(ReadFile(server.home() / "originals" / f), ReadFile(pics / f)) << f;
  }
}

// The further sizes of images and thumbnails lie in subfolders of their role folders: they go up
// with the gallery.
TEST(CliUploadTest, UploadsTheFurtherSizesOfABuiltWorkspace) {
  FtpTestServer server;
  ASSERT_TRUE(server.started());
  TempFolder local;
  fs::path pics = local.path() / "pics", out = local.path() / "out";
  MakePictures(pics, {"a.jpg"});
  fs::path gw = local.path() / "g.gw";
  const std::string q = "'", ws = q + gw.string() + q;
  ASSERT_EQ(
      RunShell(Cli() + " new " + ws + " " + q + pics.string() + q, "", local.path()).exit_code, 0);
  // The 64 x 48 source is exactly twice the 32 x 24 image size, so it is large enough for a
  // double-size version. The thumbnails of 24 x 18 double to 48 x 36.
  CliRun set = RunShell(
      Cli() + " set " + ws + " workspace.output=" + q + out.string() + q +
          " ftp.server=127.0.0.1 ftp.port=" + std::to_string(server.port()) +
          " ftp.user=gallery ftp.directory=web ftp.passive=1 image.width=32 image.height=24"
          " image.hidpi=2 effects.hidpi=2 effects.rollover=0 effects.normal.width=24"
          " effects.normal.height=18",
      "", local.path());
  ASSERT_EQ(set.exit_code, 0) << set.stderr_text;
  CliRun build = RunShell(Cli() + " build " + ws, "", local.path());
  ASSERT_EQ(build.exit_code, 0) << build.stderr_text;
  // Makes sure that the build produced a 2x image at all; otherwise the comparison after the
  // upload would have nothing to prove.
  ASSERT_TRUE(fs::exists(out / "images" / "2x" / "a.jpg"));
  CliRun up = RunShell(Cli() + " upload " + ws + " --password-stdin", "s3cret-pw\n", local.path());
  ASSERT_EQ(up.exit_code, 0) << up.stderr_text;
  for (const char* f : {"images/a.jpg", "images/2x/a.jpg", "thumbs/a_s.jpg", "thumbs/2x/a_s.jpg"}) {
    EXPECT_EQ(ReadFile(server.home() / "web" / f), ReadFile(out / f)) << f;
  }
}

// A CR LF in any text that would reach an FTP command refuses the upload before it connects,
// wherever the text came from.
TEST(CliUploadTest, RefusesLineBreaksFromEverySource) {
  FtpTestServer server;
  ASSERT_TRUE(server.started());
  // This file is what the smuggled DELE names. If a command were ever split at the line break, it
  // would disappear from the server.
  WriteFile(server.home() / "victim.txt", 10);
  TempFolder local;
  fs::path out = local.path() / "out";
  WriteFile(out / "index.htm", 100);
  // One case below stores preferences, so every run gets a home of its own inside the temporary
  // folder.
  const std::string cli = PrivateCli(local.path());
  const std::string port = std::to_string(server.port());
  const std::string folder = " --folder '" + out.string() + "'";
  const std::string gw = "'" + (local.path() / "g.gw").string() + "'";
  ASSERT_EQ(RunShell(cli + " new " + gw, "", local.path()).exit_code, 0);
  // Saving such a user name is expected to succeed, so the workspace file really holds the line
  // break and the refusal has to come from the upload.
  ASSERT_EQ(
      RunShell(cli + " set " + gw + " 'workspace.output=" + out.string() +
                   "' ftp.server=127.0.0.1 ftp.port=" + port + " ftp.user=" + Injected("gallery"),
               "", local.path())
          .exit_code,
      0);
  struct Case {
    const char* source;
    std::string prepare;  // a tamo-cli command run first, or empty
    std::string upload;
    std::string input;
    int exit_code;
  };
  const std::string login = " --server 127.0.0.1 --port " + port + " --user gallery";
  // Text given as an option is a usage error, 2; text from stdin, the workspace file or the
  // preferences fails with 1. The password case has a lone CR, which must be refused just like the
  // pair. The subfolder case passes no password, so the refusal cannot depend on one having been
  // read. The preferences case stands last because what it stores stays in the shared home for any
  // run after it.
  const Case cases[] = {
      {"user option", "",
       folder + " --server 127.0.0.1 --port " + port + " --user " + Injected("gallery") +
           " --password-stdin",
       "s3cret-pw\n", 2},
      {"remote directory option", "",
       folder + login + " --remote-dir " + Injected("web") + " --password-stdin", "s3cret-pw\n", 2},
      {"subfolder option", "", folder + login + " --subfolder " + Injected("images"), "", 2},
      {"password input", "", folder + login + " --password-stdin", "s3cret-pw\rDELE victim.txt\n",
       1},
      {"workspace file", "", " " + gw + " --password-stdin", "s3cret-pw\n", 1},
      {"stored preferences",
       " prefs set ftp.server=127.0.0.1 ftp.port=" + port + " ftp.user=" + Injected("gallery"),
       folder + " --password-stdin", "s3cret-pw\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    if (!c.prepare.empty()) {
      ASSERT_EQ(RunShell(cli + c.prepare, "", local.path()).exit_code, 0);
    }
    CliRun run = RunShell(cli + " upload" + c.upload, c.input, local.path());
    EXPECT_EQ(run.exit_code, c.exit_code) << run.stderr_text;
    EXPECT_NE(run.stderr_text.find("line break"), std::string::npos) << run.stderr_text;
    // Nothing may be printed on stdout, where a finished upload reports its success.
    EXPECT_EQ(run.stdout_text, "");
  }
  // Stronger than finding the file still there: the server has seen no command from any of the
  // runs, not even a login.
  EXPECT_TRUE(server.Commands().empty());
  EXPECT_TRUE(fs::exists(server.home() / "victim.txt"));
}

// A gallery folder alone goes up with its role subfolders, never with our own snapshot, using
// the login kept by `tamo-cli prefs`; a gallery built with other folder names goes up whole.
TEST(CliUploadTest, FolderAloneSendsItsSubfoldersWithTheStoredLogin) {
  FtpTestServer server;
  ASSERT_TRUE(server.started());
  TempFolder local;
  MakePictures(local.path() / "pics", {"a.jpg", "b.jpg"});
  const std::string cli = PrivateCli(local.path());
  // Server, port, user and mode come from these preferences in all uploads below; their command
  // lines add only the folder, the remote directory and the password.
  ASSERT_EQ(RunShell(cli + " prefs set ftp.server=127.0.0.1 ftp.port=" +
                         std::to_string(server.port()) + " ftp.user=gallery ftp.passive=1",
                     "", local.path())
                .exit_code,
            0);
  // `name` is used for the trace, the output folder and the remote folder alike. The names contain
  // blanks, so the quotes around the paths below are needed.
  struct Case {
    const char* name;
    std::string build_options;
    std::vector<std::string> files;
  };
  // The second case renames two of the role folders. The upload is not told about it, yet big/ and
  // p/ have to arrive as well.
  const Case cases[] = {
      {"default folders", "", {"index.htm", "images/a.jpg", "thumbs/b_s.jpg", "pages/a.htm"}},
      {"other folder names",
       " --set advanced.folders.images=big --set advanced.folders.pages=p",
       {"index.htm", "big/a.jpg", "thumbs/b_s.jpg", "p/a.htm"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path out = local.path() / c.name;
    CliRun build = RunShell(cli + " build -q '" + (local.path() / "pics").string() + "' -o '" +
                                out.string() + "'" + c.build_options,
                            "", local.path());
    ASSERT_EQ(build.exit_code, 0) << build.stderr_text;
    // Planted after the build so that it certainly lies in the folder; it must stay behind even
    // when the gallery goes up whole.
    WriteFile(out / ".tamo-build", 100);  // an older version's build record
    std::string remote = std::string("web/") + c.name;
    CliRun up = RunShell(cli + " upload --folder '" + out.string() + "' --remote-dir '" + remote +
                             "' --password-stdin",
                         "s3cret-pw\n", local.path());
    ASSERT_EQ(up.exit_code, 0) << up.stderr_text;
    // The whole output is compared, so anything else printed on stdout would fail the test.
    EXPECT_EQ(up.stdout_text, "Files have been uploaded\n");
    for (const std::string& f : c.files) {
      EXPECT_EQ(ReadFile(server.home() / remote / f), ReadFile(out / f)) << f;
    }
    EXPECT_FALSE(fs::exists(server.home() / remote / ".tamo-build"));
  }

  // A file the server never got makes the run fail, without the words of success.
  fs::path out = local.path() / "default folders";
  // A file name with a line break cannot be sent in an FTP command. Only this file may be left
  // out: the run must go on with the others, then report it and exit with 1.
  WriteFile(out / "bad\r\nname.htm", 10);
  CliRun partly = RunShell(
      cli + " upload --folder '" + out.string() + "' --remote-dir web/again --password-stdin",
      "s3cret-pw\n", local.path());
  EXPECT_EQ(partly.exit_code, 1);
  EXPECT_EQ(partly.stdout_text, "");
  // The names of unsent files follow the heading, one to a line and indented by two blanks; the
  // name is printed with its line break as it is.
  EXPECT_NE(partly.stderr_text.find("Files have NOT been uploaded:\n  bad\r\nname.htm\n"),
            std::string::npos)
      << partly.stderr_text;
  EXPECT_NE(partly.stderr_text.find("1 of "), std::string::npos) << partly.stderr_text;
  // Shows that the other files were still sent, into a directory that this run had to create.
  EXPECT_TRUE(fs::exists(server.home() / "web" / "again" / "images" / "a.jpg"));
}

// A server that stops answering in the middle of a file ends the run on its own, and the run
// names the files that did not go up.
TEST(CliUploadTest, FrozenServerEndsTheRunAndNamesWhatWasNotSent) {
  // The server is slowed down and the files are large, so that a transfer is still under way when
  // the freeze comes.
  FtpTestServer server({"--throttle", "100000"});
  ASSERT_TRUE(server.started());
  TempFolder local;
  fs::path out = local.path() / "out";
  for (int i = 0; i < 8; ++i) WriteFile(out / ("page" + std::to_string(i) + ".htm"), 400'000, i);
  std::string command =
      Redirected(PrivateCli(local.path()) + " upload --folder '" + out.string() +
                     "' --server 127.0.0.1 --port " + std::to_string(server.port()) +
                     " --user gallery --passive --password-stdin",
                 "s3cret-pw\n", local.path());
  // RunShell would block until the program ends, but this test has to act on the server in the
  // meantime, so the shell is started in a child process.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    // Reached only when the shell could not be started. _exit() leaves without the parent's exit
    // handlers and buffered output, which the child holds copies of.
    _exit(127);
  }
  // Freeze the server once the second file is on its way.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // page1.htm appears on the server when the second file begins, so by then page0.htm is through.
  // The time limit keeps a failed upload from making the test wait forever.
  while (!fs::exists(server.home() / "page1.htm") && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // A stopped process keeps its connections open, so the client meets silence and not a closed
  // connection. Only a time limit of its own can end the run.
  server.Signal(SIGSTOP);
  // Generous: the run gives up after one response limit of a silent server.
  int status = 0;
  bool ended = false;
  until = std::chrono::steady_clock::now() + std::chrono::seconds(50);
  while (!ended && std::chrono::steady_clock::now() < until) {
    // With WNOHANG the call returns 0 while the child runs and its pid once it has ended. `ended`
    // stops the loop at that point, since a child can be collected only once.
    ended = waitpid(pid, &status, WNOHANG) == pid;
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // Must come before the assertions, which may leave the test: the server has to be running again
  // whichever way the test ends.
  server.Signal(SIGCONT);
  if (!ended) {
    // A child that is still running is killed and then waited for, so that neither it nor a zombie
    // outlives the test.
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  ASSERT_TRUE(ended) << "the upload hung on a frozen server";
  CliRun run = Collect(status, local.path());
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.stdout_text, "");
  // Starts at 1 because page0.htm went up before the freeze. page1.htm was cut off in the middle
  // and must be listed as not sent, along with all that were never begun.
  for (int i = 1; i < 8; ++i) {
    EXPECT_NE(run.stderr_text.find("  page" + std::to_string(i) + ".htm\n"), std::string::npos)
        << i << run.stderr_text;
  }
}

TEST(CliUploadTest, UnknownServerNameInsideANetworkNamespace) {
  // No network at all in the namespace, so the look-up fails here and nothing leaves the
  // machine.
  if (std::system("unshare -rn true >/dev/null 2>&1") != 0) {
    // Some machines do not allow such namespaces to ordinary users; that says nothing about the
    // upload, so the test is skipped there and not failed.
    GTEST_SKIP() << "cannot create a network namespace (unshare -rn) on this machine";
  }
  TempFolder local;
  WriteFile(local.path() / "out" / "index.htm", 10);
  // The ending .invalid is reserved and never resolves, so the name stays unknown by rule. The
  // message must name the server as the cause, unlike the wrong password in the first test, though
  // both exit with 1.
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
