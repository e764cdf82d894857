// The upload engine against a real FTP server on 127.0.0.1.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "ftp_test_server.h"
#include "publish/upload_job.h"
#include "publish/upload_request_check.h"

namespace tamo::test {
namespace {

namespace fs = std::filesystem;
using Kind = UploadReportKind;

// The folder and file commands of the server's log, without data-connection chatter.
std::vector<std::string> FolderCommands(const FtpTestServer& server) {
  std::vector<std::string> out;
  for (const std::string& line : server.Commands()) {
    // MLSD and LIST have no trailing space because they can be logged without an argument. No verb
    // here is the start of another, so a line is added at most once.
    for (const char* verb : {"CWD ", "MKD ", "STOR ", "DELE ", "MLSD", "LIST"}) {
      if (line.rfind(verb, 0) == 0) out.push_back(line);
    }
  }
  return out;
}

bool Has(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

// Every regular file below `root`, by relative path, with its bytes.
std::map<std::string, std::string> TreeContents(const fs::path& root) {
  // Comparing two of these maps checks names and bytes together, and an extra file on either side
  // makes them differ.
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (e.is_regular_file()) files[fs::relative(e.path(), root).string()] = ReadFile(e.path());
  }
  return files;
}

// gtest builds a new fixture for each test, so a test begins with its own server, an empty home
// folder and an empty output folder. A failed assertion in SetUp keeps the test body from running.
class FtpUploadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.started()) << "the FTP test server (pyftpdlib) did not start";
    ASSERT_FALSE(local_.path().empty());
    out_ = local_.path() / "out";
    fs::create_directories(out_);
  }

  FtpTestServer server_;
  TempFolder local_;
  fs::path out_;
};

// Sends one local tree twice, once per data connection mode. Each round has a new server, so the
// second finds no files of the first and raises no overwrite question.
TEST_F(FtpUploadTest, FullGalleryArrivesFileByFileInPassiveAndActiveMode) {
  WriteFile(out_ / "index.htm", 3000, 1);
  WriteFile(out_ / "index2.htm", 1024, 2);
  WriteFile(out_ / "empty.txt", 0, 3);
  WriteFile(out_ / "images" / "p 1.jpg", 70'000, 4);
  WriteFile(out_ / "images" / "p#2%.jpg", 5, 5);
  WriteFile(out_ / "images" / "deeper" / "never.jpg", 10, 6);
  WriteFile(out_ / "thumbs" / "t1.jpg", 2500, 7);
  // Leaves out the 10 bytes of never.jpg, which is not sent, and empty.txt, which adds 0. The sum
  // is 76,529.
  const uint64_t total = 3000 + 1024 + 70'000 + 5 + 2500;
  // A real picture from an independent tool, so binary mode is shown on real JPEG bytes.
  ASSERT_EQ(std::system(("/usr/bin/convert -size 64x48 gradient:red-blue '" +
                         (out_ / "images" / "real.jpg").string() + "'")
                            .c_str()),
            0);
  // The size is read back from disk because it depends on what the convert tool writes.
  const uint64_t real_size = fs::file_size(out_ / "images" / "real.jpg");

  for (bool passive : {true, false}) {
    SCOPED_TRACE(passive ? "passive" : "active");
    FtpTestServer server;
    ASSERT_TRUE(server.started());
    UploadRequest request = MakeRequest(server, out_, {"images", "thumbs"}, "/www/gallery/");
    request.passive = passive;
    JobOutcome run = RunJob(request);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.result, kUploadDone);
    EXPECT_TRUE(run.failed.empty());

    auto expected = TreeContents(out_);
    expected.erase("images/deeper/never.jpg");  // deeper folders are not visited
    EXPECT_EQ(TreeContents(server.home() / "www" / "gallery"), expected);

    // Counting comes first, then connecting; every report carries the job id.
    ASSERT_GE(run.reports.size(), 4u);
    EXPECT_EQ(run.reports[0].kind, Kind::kFileCount);
    // Three files in the output folder, three in images with real.jpg, and one in thumbs.
    EXPECT_EQ(run.reports[0].value, 7u);
    EXPECT_EQ(run.reports[1].kind, Kind::kTotalBytes);
    EXPECT_EQ(run.reports[1].value, total + real_size);
    EXPECT_EQ(run.reports[2].kind, Kind::kConnecting);
    EXPECT_EQ(run.reports.back().kind, Kind::kFinished);
    // The values are running totals over the whole run and not per file, so they may never fall
    // from one file to the next.
    uint64_t last_done = 0;
    for (const UploadReport& r : run.reports) {
      EXPECT_EQ(r.job_id, 7u);
      if (r.kind == Kind::kBytesDone) {
        EXPECT_GE(r.value, last_done);
        EXPECT_LE(r.value - last_done, 1024u);  // one report per chunk at most
        last_done = r.value;
      }
    }
    EXPECT_EQ(last_done, total + real_size);
    EXPECT_EQ(CountKind(run, Kind::kFileStart), 7u);
    // One report per chunk of up to 1024 bytes: 3000 bytes give 3, 1024 give 1, 70,000 give 69 (68
    // full chunks and 368 bytes), 5 give 1 and 2500 give 3. The real picture is rounded up in the
    // same way, and the empty file gives none.
    EXPECT_EQ(CountKind(run, Kind::kBytesDone), 3u + 1 + 69 + 1 + 3 + (real_size + 1023) / 1024);
  }
}

TEST_F(FtpUploadTest, EmptyRemoteDirectoryUsesTheLoginFolder) {
  WriteFile(out_ / "index.htm", 10);
  WriteFile(out_ / "images" / "a.jpg", 10);
  JobOutcome run = RunJob(MakeRequest(server_, out_, {"images"}, ""));
  ASSERT_EQ(run.result, kUploadDone);
  EXPECT_TRUE(fs::exists(server_.home() / "index.htm"));
  EXPECT_TRUE(fs::exists(server_.home() / "images" / "a.jpg"));
  // Entering is reported only for the non-empty remote folder of images.
  EXPECT_EQ(CountKind(run, Kind::kOpeningRemoteFolder), 1u);
  auto commands = FolderCommands(server_);
  // The call of front() below needs at least one command.
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands.front(), "MLSD");  // the login folder is listed without any CWD first
}

TEST_F(FtpUploadTest, RemoteFoldersAreCreatedLevelByLevelAndClimbedBack) {
  WriteFile(out_ / "index.htm", 10);
  WriteFile(out_ / "images" / "a.jpg", 10);
  JobOutcome run = RunJob(MakeRequest(server_, out_, {"images"}, "a/b"));
  ASSERT_EQ(run.result, kUploadDone);
  // Each level is tried with CWD first, and MKD with a second CWD follows where that failed. In
  // the second block a and b already exist, so images is the one level to be created. Climbing
  // back to the login folder after each folder lets the next path start from there again.
  const std::vector<std::string> expected = {
      // a/b on a server without a: both levels created, no listing of the new folder
      "CWD a", "MKD a", "CWD a", "CWD b", "MKD b", "CWD b", "STOR index.htm", "CWD ..", "CWD ..",
      // a/b/images: three levels entered, three climbed back
      "CWD a", "CWD b", "CWD images", "MKD images", "CWD images", "STOR a.jpg", "CWD ..", "CWD ..",
      "CWD .."};
  EXPECT_EQ(FolderCommands(server_), expected);
  EXPECT_EQ(CountKind(run, Kind::kReadingRemoteFolder), 0u);
  EXPECT_TRUE(fs::exists(server_.home() / "a" / "b" / "images" / "a.jpg"));

  // A second run finds the folders and lists them instead.
  UploadRequest second = MakeRequest(server_, out_, {"images"}, "a/b");
  // Both files are on the server already and this run has no hook to answer a question, so
  // overwriting is allowed up front.
  second.overwrite = true;
  JobOutcome again = RunJob(second);
  EXPECT_EQ(again.result, kUploadDone);
  // One listing for a/b and one for a/b/images, since both exist by now.
  EXPECT_EQ(CountKind(again, Kind::kReadingRemoteFolder), 2u);
}

TEST_F(FtpUploadTest, ExistingNameInOtherCaseCountsAsTheSameFile) {
  // The two files differ in size and seed, so the comparison of bytes at the end cannot pass by
  // chance with the old content.
  WriteFile(server_.home() / "INDEX.HTM", 100, 9);
  WriteFile(out_ / "Index.htm", 200, 1);
  std::vector<std::string> asked;
  JobHooks hooks;
  // RunJob calls this on the test's own thread, so the hook can append to asked without a lock.
  hooks.front = [&](UploadJob& job, const UploadReport& r) {
    if (r.kind != Kind::kOverwriteQuestion) return;
    asked.push_back(r.name);
    AnswerOverwrite(job, kUploadAskOverwrite);  // "Yes"
  };
  JobOutcome run = RunJob(MakeRequest(server_, out_), hooks);
  ASSERT_EQ(run.result, kUploadDone);
  // The question carries the local spelling, not the one found on the server.
  EXPECT_EQ(asked, std::vector<std::string>{"Index.htm"});
  // The uploaded file keeps the local name's case.
  EXPECT_EQ(ReadFile(server_.home() / "Index.htm"), ReadFile(out_ / "Index.htm"));
}

TEST_F(FtpUploadTest, OverwriteActions) {
  struct Case {
    const char* name;
    bool overwrite_flag;
    int first_answer;  // later questions are answered kUploadAskOverwrite ("Yes")
    // The number of questions expected. An answer for all files ends the asking after the first.
    size_t questions;
    // The names expected to hold the new content afterwards; the others must keep the old.
    std::set<std::string> replaced;
  };
  // In "no asks again", a.htm is skipped, then b.htm and c.htm ask in turn and get "Yes": three
  // questions and two files replaced. "No to all" also asks once, but replaces nothing.
  const Case cases[] = {
      {"flag set: no question", true, 0, 0, {"a.htm", "b.htm", "c.htm"}},
      {"yes", false, kUploadAskOverwrite, 3, {"a.htm", "b.htm", "c.htm"}},
      {"no asks again", false, kUploadSkipOne, 3, {"b.htm", "c.htm"}},
      {"yes to all", false, kUploadOverwriteAll, 1, {"a.htm", "b.htm", "c.htm"}},
      {"no to all", false, kUploadOverwriteNone, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs its own server and local folder, because files replaced by one case would
    // spoil the next.
    FtpTestServer server;
    ASSERT_TRUE(server.started());
    TempFolder local;
    for (const char* n : {"a.htm", "b.htm", "c.htm"}) {
      WriteFile(server.home() / n, 50, 9);
      WriteFile(local.path() / n, 60, 1);
    }
    // d.htm is not on the server, so it must be sent without a question in all cases, even after
    // "no to all".
    WriteFile(local.path() / "d.htm", 70, 1);
    size_t questions = 0;
    JobHooks hooks;
    hooks.front = [&](UploadJob& job, const UploadReport& r) {
      if (r.kind != Kind::kOverwriteQuestion) return;
      // The counter is compared before it is raised, so the first question alone gets
      // first_answer.
      AnswerOverwrite(job, questions++ == 0 ? c.first_answer : kUploadAskOverwrite);
    };
    UploadRequest request = MakeRequest(server, local.path());
    request.overwrite = c.overwrite_flag;
    JobOutcome run = RunJob(request, hooks);
    ASSERT_EQ(run.result, kUploadDone);
    EXPECT_EQ(questions, c.questions);
    for (const char* n : {"a.htm", "b.htm", "c.htm"}) {
      // Old files have 50 bytes and new ones 60, so the size tells which one is there.
      bool replaced = ReadFile(server.home() / n).size() == 60;
      EXPECT_EQ(replaced, c.replaced.count(n) == 1) << n;
    }
    EXPECT_TRUE(fs::exists(server.home() / "d.htm"));
    // Skipped files still move the progress to its end.
    uint64_t last = 0;
    for (const UploadReport& r : run.reports) {
      if (r.kind == Kind::kBytesDone) last = r.value;
    }
    // Three files of 60 bytes and one of 70 make 250, whether or not the first three were skipped.
    EXPECT_EQ(last, 250u);
  }
}

TEST_F(FtpUploadTest, AbortRightAfterAChunkDeletesOnlyACutOffFile) {
  struct Case {
    const char* name;
    size_t size;
    uint64_t abort_at;  // bytes done of the report that triggers the abort
    bool kept;
  };
  // All three cases abort on a chunk border. The 2048 bytes end on a full chunk, and the file is
  // expected to go although all its bytes were reported. The 1500 bytes end on a chunk of 476, and
  // the file is expected to stay. The 5000 bytes are cut after two of five chunks.
  const Case cases[] = {
      {"multiple of 1024, after its last chunk", 2048, 2048, false},
      {"shorter last chunk", 1500, 1500, true},
      {"in the middle", 5000, 2048, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FtpTestServer server;
    ASSERT_TRUE(server.started());
    TempFolder local;
    WriteFile(local.path() / "a-first.htm", 300, 1);
    WriteFile(local.path() / "b-cut.bin", c.size, 2);
    WriteFile(local.path() / "c-later.htm", 300, 3);
    JobHooks hooks;
    // The abort has to come from the worker's own thread, before it goes on to the next chunk.
    // From the front hook it would arrive at some later moment, and the outcome would depend on
    // timing.
    hooks.worker = [&](UploadJob& job, const UploadReport& r) {
      // The totals include the 300 bytes of a-first.htm, so an abort at 2048 waits for the report
      // of 2348.
      if (r.kind == Kind::kBytesDone && r.value == 300 + c.abort_at) AbortUpload(job);
    };
    JobOutcome run = RunJob(MakeRequest(server, local.path()), hooks);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.result, kUploadCancelled);
    EXPECT_TRUE(run.failed.empty());  // a cut-off file still counts as sent
    EXPECT_EQ(ReadFile(server.home() / "a-first.htm"), ReadFile(local.path() / "a-first.htm"));
    EXPECT_EQ(fs::exists(server.home() / "b-cut.bin"), c.kept);
    if (c.kept) {
      EXPECT_EQ(ReadFile(server.home() / "b-cut.bin"), ReadFile(local.path() / "b-cut.bin"));
    }
    // The abort must also stop the files that were still to come.
    EXPECT_FALSE(fs::exists(server.home() / "c-later.htm"));
    // Looking for the command as well shows that the file was removed by the job, and not merely
    // never created.
    EXPECT_EQ(Has(FolderCommands(server), "DELE b-cut.bin"), !c.kept);
  }
}

TEST_F(FtpUploadTest, AbortWithDeleteFlagRemovesWhatTheRunSent) {
  WriteFile(out_ / "index.htm", 300, 1);
  WriteFile(out_ / "images" / "a.jpg", 300, 2);
  WriteFile(out_ / "images" / "b.jpg", 3000, 3);
  // Placed straight into the server's home folder, next to the files the run will send, to show
  // that the clean-up goes by what was sent and not by what the folder holds.
  WriteFile(server_.home() / "www" / "keep.htm", 10, 4);
  UploadRequest request = MakeRequest(server_, out_, {"images"}, "www");
  request.delete_sent_on_abort = true;
  JobHooks hooks;
  hooks.worker = [](UploadJob& job, const UploadReport& r) {
    // The total of 1624 is reached after index.htm, a.jpg and the first chunk of b.jpg. The
    // clean-up then has two finished files in two folders and a cut-off one to deal with.
    if (r.kind == Kind::kBytesDone && r.value == 300 + 300 + 1024) AbortUpload(job);
  };
  JobOutcome run = RunJob(request, hooks);
  EXPECT_EQ(run.result, kUploadCancelled);
  EXPECT_EQ(CountKind(run, Kind::kRemovingSentFiles), 1u);
  EXPECT_FALSE(fs::exists(server_.home() / "www" / "index.htm"));
  EXPECT_FALSE(fs::exists(server_.home() / "www" / "images" / "a.jpg"));
  EXPECT_FALSE(fs::exists(server_.home() / "www" / "images" / "b.jpg"));
  EXPECT_TRUE(fs::exists(server_.home() / "www" / "keep.htm"));  // not sent by this run
}

TEST_F(FtpUploadTest, ConnectionFailuresGiveTheirCodes) {
  WriteFile(out_ / "index.htm", 10);
  struct Case {
    const char* name;
    std::string server;
    uint16_t port;
    std::string password;
    int result;
  };
  // A port that was just free: nothing listens there.
  FtpTestServer closed;
  ASSERT_TRUE(closed.started());
  uint16_t closed_port = closed.port();
  // Stop returns after the process has been reaped, so its listening socket is gone before the
  // cases run.
  closed.Stop();
  // Each row spoils one part of a request that would otherwise work: the password, the port or the
  // host name. The result code can then be put down to that part.
  const Case cases[] = {
      {"wrong password", "127.0.0.1", server_.port(), "wrong", kUploadLoginRefused},
      {"nothing listening", "127.0.0.1", closed_port, FtpTestServer::kPassword,
       kUploadConnectionFailed},
      {"not a host name", "bad host/name", server_.port(), FtpTestServer::kPassword,
       kUploadServerNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UploadRequest request = MakeRequest(server_, out_);
    request.server = c.server;
    request.port = c.port;
    request.password = c.password;
    JobOutcome run = RunJob(request);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.result, c.result);
    // None of these runs may get as far as starting a file.
    EXPECT_EQ(CountKind(run, Kind::kFileStart), 0u);
  }
  EXPECT_FALSE(fs::exists(server_.home() / "index.htm"));
}

TEST_F(FtpUploadTest, MissingSubfolderEndsWith513AfterTheEarlierFolders) {
  WriteFile(out_ / "index.htm", 10);
  WriteFile(out_ / "images" / "a.jpg", 10);
  // The local thumbs folder is never made. The folders are handled in the order g, g/images,
  // g/thumbs, so what was sent before the missing one stays on the server.
  JobOutcome run = RunJob(MakeRequest(server_, out_, {"images", "thumbs"}, "g"));
  EXPECT_EQ(run.result, kUploadNoFiles);
  EXPECT_TRUE(fs::exists(server_.home() / "g" / "index.htm"));
  EXPECT_TRUE(fs::exists(server_.home() / "g" / "images" / "a.jpg"));
  EXPECT_TRUE(fs::is_directory(server_.home() / "g" / "thumbs"));  // entered before the check
}

TEST_F(FtpUploadTest, EmptyOutputFolderEndsWith513WithoutConnecting) {
  fs::create_directories(out_ / "images");
  WriteFile(out_ / "images" / "deeper" / "x.jpg", 10);  // not directly inside: not counted
  JobOutcome run = RunJob(MakeRequest(server_, out_));
  EXPECT_EQ(run.result, kUploadNoFiles);
  // The final report is the sole one: no file count, no total and no connecting come before it.
  EXPECT_EQ(Kinds(run), std::vector<Kind>{Kind::kFinished});
  // An empty command log confirms from the server's side that no FTP command was sent.
  EXPECT_TRUE(server_.Commands().empty());
}

TEST_F(FtpUploadTest, ServerGoneInTheMiddleEndsTheRunWithoutHanging) {
  struct Case {
    const char* name;
    int signal;
  };
  // The two signals fail in different ways. SIGKILL ends the process, and the system closes its
  // connections. SIGSTOP leaves them open but silent, so the job has to rely on its own timeouts.
  for (const Case& c : {Case{"killed", SIGKILL}, Case{"stopped answering", SIGSTOP}}) {
    SCOPED_TRACE(c.name);
    FtpTestServer server;
    ASSERT_TRUE(server.started());
    TempFolder local;
    for (int i = 0; i < 5; ++i) WriteFile(local.path() / ("f" + std::to_string(i)), 200'000, i);
    UploadRequest request = MakeRequest(server, local.path());
    // Short timeouts keep the stopped server case well below the 15 seconds checked at the end.
    request.timeouts.connect = std::chrono::seconds(2);
    request.timeouts.response = std::chrono::seconds(2);
    bool sent = false;
    JobHooks hooks;
    hooks.worker = [&](UploadJob&, const UploadReport& r) {
      // With files of 200,000 bytes, a total above 250,000 lies in the second one, so the server
      // is lost in the middle of a transfer. The flag makes sure the signal is sent once.
      if (!sent && r.kind == Kind::kBytesDone && r.value > 250'000) {
        sent = true;
        server.Signal(c.signal);
      }
    };
    JobOutcome run = RunJob(request, hooks, std::chrono::seconds(30));
    ASSERT_TRUE(run.ended) << "the run hung";
    EXPECT_NE(run.result, kUploadDone);
    // At least the file that was under way has to be named.
    EXPECT_FALSE(run.failed.empty());
    EXPECT_LT(run.took, std::chrono::seconds(15));
  }
}

TEST_F(FtpUploadTest, ServerWithoutMlsdIsListedWithList) {
  // The option makes the script run without MLSD, so the job has to fall back on LIST to learn
  // which names exist.
  FtpTestServer server({"--no-mlsd"});
  ASSERT_TRUE(server.started());
  WriteFile(server.home() / "page.htm", 10, 9);
  WriteFile(out_ / "page.htm", 20, 1);
  WriteFile(out_ / "new.htm", 20, 1);
  JobHooks hooks;
  hooks.front = [](UploadJob& job, const UploadReport& r) {
    // The answer covers all files, so page.htm keeps its old content and no further question is
    // needed.
    if (r.kind == Kind::kOverwriteQuestion) AnswerOverwrite(job, kUploadOverwriteNone);
  };
  JobOutcome run = RunJob(MakeRequest(server, out_), hooks);
  EXPECT_EQ(run.result, kUploadDone);
  // new.htm is not on the server and must not ask, so exactly one question means that the LIST
  // output was read properly.
  EXPECT_EQ(CountKind(run, Kind::kOverwriteQuestion), 1u);  // the listing found page.htm
  EXPECT_TRUE(Has(FolderCommands(server), "LIST"));
}

TEST_F(FtpUploadTest, LineBreaksInNamesNeverReachTheServer) {
  WriteFile(server_.home() / "keep.htm", 10, 9);
  // Line breaks are legal in Linux file names. Sent unchanged, the STOR command would end after x,
  // and the server would take the rest as an order to delete keep.htm.
  WriteFile(out_ / "x\r\nDELE keep.htm", 10, 1);
  WriteFile(out_ / "fine.htm", 10, 1);
  JobOutcome run = RunJob(MakeRequest(server_, out_));
  // A name that cannot be sent fails that file alone; the run goes on and still ends as done.
  EXPECT_EQ(run.result, kUploadDone);
  EXPECT_EQ(run.failed, std::vector<std::string>{"x\r\nDELE keep.htm"});
  EXPECT_TRUE(fs::exists(server_.home() / "keep.htm"));
  EXPECT_TRUE(fs::exists(server_.home() / "fine.htm"));
}

// A line break in a text that goes into a command would end it there and run the rest as a
// command of its own. Such a run never starts; the session refuses such a login as well.
TEST_F(FtpUploadTest, LineBreaksInLoginOrFoldersNeverReachTheServer) {
  WriteFile(server_.home() / "victim.txt", 10, 9);
  WriteFile(out_ / "index.htm", 10, 1);
  const std::string inject = "\r\nDELE victim.txt";
  struct Case {
    const char* field;
    std::function<void(UploadRequest&)> spoil;
  };
  // Each row spoils one field of a valid request. The NUL row gives its length of 2 explicitly,
  // because a plain literal would end at the NUL and add nothing.
  const Case cases[] = {
      {"user name", [&](UploadRequest& r) { r.user += inject; }},
      {"password", [&](UploadRequest& r) { r.password += inject; }},
      {"server name", [&](UploadRequest& r) { r.server += "\nDELE victim.txt"; }},
      {"remote directory", [&](UploadRequest& r) { r.remote_directory = "a" + inject; }},
      {"subfolder name", [&](UploadRequest& r) { r.subfolders = {"images" + inject}; }},
      {"NUL", [&](UploadRequest& r) { r.user += std::string("\0x", 2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    UploadRequest request = MakeRequest(server_, out_);
    c.spoil(request);
    // The check is called directly first, to see its message, and must come before StartUpload
    // because the request is moved there.
    Status checked = CheckUploadRequest(request);
    EXPECT_FALSE(checked.ok());
    EXPECT_NE(checked.message().find("line break"), std::string::npos) << checked.message();
    // A null job means that no run was started for this request.
    EXPECT_EQ(StartUpload(std::move(request)), nullptr);
  }
  // These logins go straight to a session, without the request check in front, so the session's
  // own refusal is what gets tested.
  const std::pair<std::string, std::string> logins[] = {
      {FtpTestServer::kUser + inject, FtpTestServer::kPassword},
      {FtpTestServer::kUser, FtpTestServer::kPassword + inject}};
  for (const auto& [user, password] : logins) {
    FtpSession session({"127.0.0.1", server_.port(), user, password, true}, {}, nullptr);
    // The code is the same as for a login the server turns down. The empty command log below shows
    // that here nothing was sent.
    EXPECT_EQ(session.Connect(), kUploadLoginRefused);
  }
  // Covers both loops above: neither the refused requests nor the refused sessions left a command
  // in the log.
  EXPECT_TRUE(server_.Commands().empty());
  EXPECT_TRUE(fs::exists(server_.home() / "victim.txt"));
}

// A run that loses its server names every file it did not send, in the subfolders too.
TEST_F(FtpUploadTest, LostServerNamesEveryFileNotSent) {
  FtpTestServer server;
  ASSERT_TRUE(server.started());
  std::set<std::string> local;
  // Counting from 100 keeps the numbers at three digits, so the names run from page100.htm to
  // page129.htm, and those in images from p100.jpg to p119.jpg.
  for (int i = 0; i < 30; ++i) {
    std::string name = "page" + std::to_string(100 + i) + ".htm";
    WriteFile(out_ / name, 20'000, i);
    local.insert(name);
  }
  for (int i = 0; i < 20; ++i) {
    std::string name = "images/p" + std::to_string(100 + i) + ".jpg";
    WriteFile(out_ / name, 20'000, i);
    local.insert(name);
  }
  UploadRequest request = MakeRequest(server, out_, {"images"});
  request.timeouts.response = std::chrono::seconds(2);
  bool killed = false;
  JobHooks hooks;
  hooks.worker = [&](UploadJob&, const UploadReport& r) {
    // All files have 20,000 bytes, so the server is killed during the eighth. Seven have gone
    // through by then, and the images folder has not been reached.
    if (!killed && r.kind == Kind::kBytesDone && r.value > 150'000) {
      killed = true;
      server.Signal(SIGKILL);
    }
  };
  JobOutcome run = RunJob(request, hooks, std::chrono::seconds(60));
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.result, kUploadConnectionFailed);
  // Copying the names into a set drops repeats, so equal sizes mean that no name came twice.
  std::set<std::string> failed(run.failed.begin(), run.failed.end());
  EXPECT_EQ(failed.size(), run.failed.size()) << "a file was named twice";
  // The last picture was never near being sent, yet it has to be named like the file that broke
  // off.
  EXPECT_TRUE(failed.count("images/p119.jpg"));
  // Every file either arrived whole or is named.
  for (const std::string& name : local) {
    // The server's home folder outlives the killed process, so it can still be read. A file that
    // broke off may exist there, but its bytes differ and it does not count as arrived.
    bool arrived =
        fs::exists(server.home() / name) && ReadFile(server.home() / name) == ReadFile(out_ / name);
    // The two values must differ: a file both arrived and named fails the test, and so does one
    // that is neither.
    EXPECT_NE(arrived, failed.count(name) == 1) << name;
  }
  // The output folder itself holds 30 files, so more than 30 names can be reached only if those in
  // images are included.
  EXPECT_GT(failed.size(), 30u);
}

}  // namespace
}  // namespace tamo::test
