// tamo-cli upload: sends a built gallery to an FTP server with the upload engine, showing its
// progress on a terminal, asking before overwriting when told to, and listing the files that
// could not be sent.

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_util.h"
#include "cli/option_parser.h"
#include "cli/upload_command.h"
#include "cli/upload_plan.h"
#include "document/storage/document_file.h"
#include "document/storage/gallery_document.h"
#include "platform/folders.h"
#include "platform/paths.h"
#include "publish/ftp_settings.h"
#include "publish/password_store.h"
#include "publish/upload_job.h"
#include "publish/upload_request_check.h"
#include "shell/build_preparation.h"

namespace tamo::cli {
namespace {

constexpr std::string_view kUsage =
    "Usage: tamo-cli upload WORKSPACE.gw [--folder DIR] [OPTIONS]\n"
    "       tamo-cli upload --folder DIR [SETTINGS.gs] [--subfolder NAME]... [OPTIONS]\n"
    "Upload a built gallery by FTP: the output folder's files, then those of each role\n"
    "subfolder (images, thumbs, pages, graphics placed in a subfolder).\n\n"
    "A workspace gives its output folder (--folder overrides it), its role subfolders and its\n"
    "FTP settings. A folder alone takes the FTP settings kept by 'tamo-cli prefs' and the role\n"
    "subfolders of the default settings (or of SETTINGS.gs, the style it was built with); when\n"
    "the folder does not hold all of those, every folder below it is uploaded.\n\n"
    "Options:\n"
    "  --folder DIR          the gallery's output folder\n"
    "  --subfolder NAME      a role subfolder below it to upload (repeatable; with a folder\n"
    "                        alone, only the subfolders named)\n"
    "  --server HOST         FTP server name\n"
    "  --port P              server port (default 21)\n"
    "  --user U              user name\n"
    "  --password-stdin      read the password from the first line of standard input\n"
    "  --remember-password   keep the password in the desktop secret store\n"
    "  --remote-dir D        folder on the server, relative to the login folder\n"
    "  --passive, --active   FTP mode (default active, as a new workspace)\n"
    "  --overwrite MODE      existing remote files: ask (default), all, none\n"
    "  -h, --help            show this help\n"
    "Values go as --server HOST or --server=HOST; '--' ends the options.\n\n"
    "Without --password-stdin the password comes from the secret store when it is remembered,\n"
    "else it is asked for on the terminal. Exit code 0 only when every file was sent.\n";

// Written by the signal handler and polled by Upload's loop. The handler does nothing more because
// functions such as fprintf must not be called inside one; volatile sig_atomic_t is a type that it
// may write.
volatile sig_atomic_t g_interrupted = 0;
void OnInterrupt(int) { g_interrupted = 1; }

// What the command line gave, before it is merged into a plan. The optional fields keep "not
// given" apart from a given value, so ApplyOptions replaces just the settings the user named. The
// workspace field may also hold the path of a .gs file.
struct Options {
  std::string workspace;
  std::string folder;
  std::vector<std::string> subfolders;
  std::optional<std::string> server, user, remote_dir;
  std::optional<uint16_t> port;
  std::optional<bool> passive;
  std::optional<std::string> overwrite;
  bool password_stdin = false;
  bool remember = false;
};

enum UploadOption {
  kFolder,
  kSubfolder,
  kServer,
  kPort,
  kUser,
  kPasswordStdin,
  kRememberPassword,
  kRemoteDir,
  kPassive,
  kActive,
  kOverwrite,
};

// Each row holds the id, the long name, the short letter (0 for none) and the words for the
// expected value; rows without those words are plain switches. A new row also needs a case in
// TakeArgs, or the option is accepted and then ignored.
constexpr OptionSpec kUploadOptions[] = {
    {kFolder, "folder", 0, "a folder"},
    {kSubfolder, "subfolder", 0, "a name"},
    {kServer, "server", 0, "a host name"},
    {kPort, "port", 0, "a number"},
    {kUser, "user", 0, "a name"},
    {kPasswordStdin, "password-stdin"},
    {kRememberPassword, "remember-password"},
    {kRemoteDir, "remote-dir", 0, "a folder"},
    {kPassive, "passive"},
    {kActive, "active"},
    {kOverwrite, "overwrite", 0, "ask, all or none"},
};

// Takes the options and operands; a usage error comes back as its message.
std::optional<std::string> TakeArgs(const ParsedArguments& args, Options& o) {
  for (const ParsedOption& opt : args.options) {
    const std::string& v = opt.value;
    switch (static_cast<UploadOption>(opt.id)) {
      case kFolder:
        o.folder = v;
        break;
      case kSubfolder:
        o.subfolders.push_back(v);
        break;
      case kServer:
        o.server = v;
        break;
      case kUser:
        o.user = v;
        break;
      case kRemoteDir:
        o.remote_dir = v;
        break;
      case kPort: {
        unsigned p = 0;
        // from_chars has to consume the whole text: "21" passes, "21x" stops at the x, and an
        // empty value or "-1" is an error. The range test must come before the cast to uint16_t,
        // which would turn 65557 into 21.
        auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), p);
        if (ec != std::errc() || end != v.data() + v.size() || p > 65535) {
          return "--port takes a number from 0 to 65535";
        }
        o.port = static_cast<uint16_t>(p);
        break;
      }
      // Both switches write one field, so the later of the two wins; with neither, it stays unset
      // and the plan's mode is kept.
      case kPassive:
      case kActive:
        o.passive = opt.id == kPassive;
        break;
      case kOverwrite:
        if (v != "ask" && v != "all" && v != "none") return "--overwrite takes ask, all or none";
        o.overwrite = v;
        break;
      case kPasswordStdin:
        o.password_stdin = true;
        break;
      case kRememberPassword:
        o.remember = true;
        break;
    }
  }
  if (args.operands.size() > 1) return "more than one workspace given";
  if (!args.operands.empty()) o.workspace = args.operands.front();
  if (o.workspace.empty() && o.folder.empty()) return "give a workspace or --folder";
  // PlanFromFolder needs a folder in both of its forms, so a .gs file without --folder is refused
  // here. A workspace may go without, as it brings its own.
  if (HasExtension(o.workspace, ".gs") && o.folder.empty()) {
    return "a settings file holds no output folder: give the gallery's --folder too";
  }
  for (const std::string& name : o.subfolders) {
    if (Status s = CheckFtpCommandText("--subfolder", name); !s.ok()) return s.message();
  }
  return std::nullopt;
}

// The workspace's FTP settings, output folder and the role subfolders its builds write into;
// a scrambled password of an older file comes back in `password`.
std::optional<std::string> PlanFromWorkspace(const Options& o, UploadPlan& plan,
                                             std::string& password) {
  Result<std::unique_ptr<GalleryDocument>> doc =
      GalleryDocument::Create(InstallationFolder(), DefaultOutputFolder());
  if (!doc.ok()) return doc.error().message;
  Result<LoadReport> loaded = LoadDocument(**doc, o.workspace, DocumentKind::kWorkspace);
  if (!loaded.ok()) return loaded.error().message + ": " + o.workspace;
  // TakeFtpPassword works on the plan's settings, so they have to be filled from the document
  // first. A missing secret store is reported but does not stop the plan.
  plan.settings = (*doc)->ftp();
  LoadedFtpPassword taken = TakeFtpPassword(plan.settings);
  if (taken.store_missing) PrintError(kNoSecretStoreText);
  password = std::move(taken.password);
  plan.output_folder = o.folder.empty() ? (*doc)->workspace().output_folder() : o.folder;
  plan.subfolders = UploadSubfolders(**doc, plan.output_folder);
  // Named subfolders add to the workspace's own here, while in PlanFromFolder they replace the
  // list: with images and thumbs planned, --subfolder extra gives three entries.
  for (const std::string& extra : o.subfolders) plan.subfolders.push_back(extra);
  return std::nullopt;
}

// Plans an upload without a workspace. TakeArgs has made sure that a folder is given; the operand
// is either empty or a .gs file. Unlike PlanFromWorkspace, this has no password to hand back.
std::optional<std::string> PlanFromFolder(const Options& o, UploadPlan& plan) {
  Result<UploadPlan> made =
      o.workspace.empty() ? PlanForFolder(o.folder) : PlanForSettingsFile(o.folder, o.workspace);
  if (!made.ok()) return made.error().message;
  plan = std::move(*made);
  // Subfolders named on the command line are the whole list.
  if (!o.subfolders.empty()) plan.subfolders = o.subfolders;
  return std::nullopt;
}

// The command-line options override the record's values.
std::optional<std::string> ApplyOptions(const Options& o, UploadPlan& plan) {
  FtpSettings& s = plan.settings;
  // Copies one option into its fixed-size field. An option not given leaves the field alone; a
  // given one must pass the command text check first, and text that does not fit is an error
  // rather than cut short.
  auto set = [](std::span<char> field, const std::optional<std::string>& v,
                const char* what) -> std::optional<std::string> {
    if (!v) return std::nullopt;
    if (Status s = CheckFtpCommandText(what, *v); !s.ok()) return s.message();
    if (!SetFieldText(field, *v).ok()) return std::string(what) + " is too long";
    return std::nullopt;
  };
  if (auto e = set(s.server, o.server, "the server name")) return e;
  if (auto e = set(s.user_name, o.user, "the user name")) return e;
  if (auto e = set(s.remote_directory, o.remote_dir, "the remote directory")) return e;
  if (o.port) s.port = *o.port;
  if (o.passive) s.flags = *o.passive ? (s.flags | kFtpPassive) : (s.flags & ~kFtpPassive);
  if (o.overwrite) {
    s.flags = *o.overwrite == "all" ? (s.flags | kFtpOverwriteExisting)
                                    : (s.flags & ~kFtpOverwriteExisting);
  }
  // The option can only switch remembering on: without it, a flag already set in the plan's
  // settings stays.
  if (o.remember) s.flags |= kFtpRememberPassword;
  NormaliseFtpSettings(s);
  if (FieldText(s.server).empty())
    return "no server given (--server, or 'tamo-cli prefs set ftp.server=HOST')";
  return std::nullopt;
}

// The password from stdin, the secret store or the terminal; `from_store` tells which.
std::string ObtainPassword(const Options& o, FtpSettings& s, bool& from_store) {
  from_store = false;
  // Standard input goes before the other sources and ends the search: an empty line or end of
  // input gives an empty password, not a prompt.
  if (o.password_stdin) {
    std::string line;
    std::getline(std::cin, line);
    // getline drops the line feed but not the carriage return of a CRLF line, which would become
    // part of the password.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  }
  // The entry is looked up by server and user name, so ApplyOptions has to run before this. A
  // store without the entry leads quietly to the prompt; one that fails is reported first.
  if (s.flags & kFtpRememberPassword) {
    auto found = LookupFtpPassword(FieldText(s.server), FieldText(s.user_name));
    if (found.ok() && found->has_value()) {
      from_store = true;
      return **found;
    }
    if (!found.ok()) PrintError(kNoSecretStoreText);
  }
  // Asking needs a terminal on standard input; in a pipe or script the caller gets an empty
  // password.
  if (isatty(STDIN_FILENO) == 1) {
    if (auto typed = AskTerminal("Password: ", true)) return *typed;
  }
  return {};
}

// Turns the reply into a code for AnswerOverwrite, asking again until it is one of the listed
// words. Without a terminal the file is skipped, and `warned`, held by Upload for the whole run,
// keeps the explanation to a single message.
int AskOverwriteOnTerminal(const std::string& name, bool& warned) {
  std::string prompt = std::string(kOverwriteQuestionText) + "\n" + name +
                       "\n[y]es, [n]o, yes to [a]ll, n[o] to all? ";
  for (;;) {
    auto answer = AskTerminal(prompt.c_str(), false);
    if (!answer) {
      if (!warned) {
        PrintError("existing remote files are kept: no terminal to ask (use --overwrite all)");
        warned = true;
      }
      return kUploadSkipOne;
    }
    if (*answer == "y" || *answer == "yes") return kUploadAskOverwrite;
    if (*answer == "n" || *answer == "no") return kUploadSkipOne;
    if (*answer == "a" || *answer == "all") return kUploadOverwriteAll;
    if (*answer == "o" || *answer == "none") return kUploadOverwriteNone;
  }
}

// Redraws one line in place: the carriage return goes back to its start, and the name is padded or
// cut to 30 bytes so that a short name wipes out a longer one. With 512K of 2048K done, filled is
// 7 (7.5 rounded down) and percent is 25. A total of zero shows a full bar instead of dividing by
// zero.
void DrawProgress(uint64_t done, uint64_t total, const std::string& name) {
  constexpr int kWidth = 30;
  int filled = total ? static_cast<int>(done * kWidth / total) : kWidth;
  int percent = total ? static_cast<int>(done * 100 / total) : 100;
  std::string bar(static_cast<size_t>(filled), '#');
  bar.resize(kWidth, '.');
  std::fprintf(stderr, "\r[%s] %3d%% %lluK / %lluK %-30.30s", bar.c_str(), percent,
               static_cast<unsigned long long>(done / 1024),
               static_cast<unsigned long long>(total / 1024), name.c_str());
  std::fflush(stderr);
}

UploadRequest MakeRequest(const UploadPlan& plan, std::string password) {
  const FtpSettings& s = plan.settings;
  UploadRequest request;
  request.server = FieldText(s.server);
  request.port = s.port;
  request.user = FieldText(s.user_name);
  request.password = std::move(password);
  request.remote_directory = FieldText(s.remote_directory);
  request.overwrite = s.flags & kFtpOverwriteExisting;
  request.passive = s.flags & kFtpPassive;
  request.delete_sent_on_abort = s.flags & kFtpDeleteIfAborted;
  request.output_folder = plan.output_folder;
  request.subfolders = plan.subfolders;
  request.job_id = 1;
  return request;
}

// The files that did not go up: all of them when few, else the first ones and the count.
void PrintFailedFiles(const std::vector<std::string>& failed) {
  // Up to 20 names are listed in full. Beyond that only the first 10 are: 21 failures print 10
  // names and "... and 11 more".
  constexpr size_t kShown = 20;
  std::fprintf(stderr, "%s\n", std::string(kFailedFilesText).c_str());
  size_t shown = failed.size() <= kShown ? failed.size() : kShown / 2;
  for (size_t i = 0; i < shown; ++i) std::fprintf(stderr, "  %s\n", failed[i].c_str());
  if (shown < failed.size()) std::fprintf(stderr, "  ... and %zu more\n", failed.size() - shown);
}

int Upload(UploadRequest request) {
  auto queue = std::make_shared<UploadReportQueue>();
  // A second shared pointer to the queue stays here, because the request holding the other is
  // moved into StartUpload.
  request.reports = queue;
  std::shared_ptr<UploadJob> job = StartUpload(std::move(request));
  if (!job) {
    PrintError("the upload could not start: no network session could be set up");
    return 1;
  }

  // The handlers are set once there is a job to abort. The zeroed sa_flags leave out SA_RESTART,
  // so a signal can break off a blocking read.
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);

  // The bar depends on carriage returns, so it is left out when stderr goes to a file or pipe.
  const bool progress = StderrIsTerminal();
  bool warned = false, aborting = false, bar_shown = false;
  uint64_t total = 0, file_count = 0;
  std::string current;
  std::vector<std::string> failed;
  int result = -1;
  while (result < 0) {
    // `aborting` makes sure that AbortUpload is called once. The loop then goes on until the job
    // reports kFinished, and failures reported in the meantime are still collected.
    if (g_interrupted && !aborting) {
      aborting = true;
      AbortUpload(*job);
      std::fprintf(stderr, "\n%s\n", std::string(kAbortingText).c_str());
    }
    // The 100 ms limit lets an interrupt be noticed while the queue is empty: a wait without a
    // report goes back to the flag test.
    auto report = queue->WaitPop(std::chrono::milliseconds(100));
    if (!report) continue;
    switch (report->kind) {
      case UploadReportKind::kFileCount:
        file_count = report->value;
        break;
      case UploadReportKind::kTotalBytes:
        total = report->value;
        break;
      case UploadReportKind::kFileStart:
        current = report->name;
        break;
      case UploadReportKind::kBytesDone:
        if (progress) {
          DrawProgress(report->value, total, current);
          bar_shown = true;
        }
        break;
      case UploadReportKind::kOverwriteQuestion: {
        if (bar_shown) std::fputs("\n", stderr);
        // Each question gets an answer even during an abort, when the file is skipped without
        // asking the user.
        int answer = aborting ? kUploadSkipOne : AskOverwriteOnTerminal(report->name, warned);
        AnswerOverwrite(*job, answer);
        break;
      }
      case UploadReportKind::kFileFailed:
        failed.push_back(report->name);
        break;
      case UploadReportKind::kFinished:
        result = static_cast<int>(report->value);
        break;
      default:
        break;
    }
  }
  // Joined only after kFinished: overwrite questions are answered in the loop above, so joining
  // earlier could wait on a job that is itself waiting for an answer.
  job->Join();
  if (bar_shown) std::fputs("\n", stderr);
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);

  if (!failed.empty()) PrintFailedFiles(failed);
  std::string text(UploadResultText(result));
  if (result != kUploadDone) {
    PrintError(text.empty() ? "upload failed with code " + std::to_string(result) : text);
    return 1;
  }
  // The job can finish with kUploadDone although single files failed; that still exits with 1, as
  // the usage text promises 0 only when every file was sent.
  if (!failed.empty()) {
    PrintError(std::to_string(failed.size()) + " of " + std::to_string(file_count) +
               " files have NOT been uploaded");
    return 1;
  }
  std::printf("%s\n", text.c_str());
  return 0;
}

}  // namespace

// Each step needs the one before: the options override the plan, the password lookup uses the
// merged server and user name, and the request is checked with all of them in place. The upload
// starts only after that check.
int RunUploadCommand(int argc, char** argv) {
  ParsedArguments args = ParseArguments(argc, argv, kUploadOptions);
  if (args.help) {
    std::fputs(std::string(kUsage).c_str(), stdout);
    return 0;
  }
  if (!args.error.empty()) return UsageError("upload", args.error);
  Options options;
  if (auto error = TakeArgs(args, options)) return UsageError("upload", *error);
  UploadPlan plan;
  std::string kept_password;
  std::optional<std::string> planned =
      options.workspace.empty() || HasExtension(options.workspace, ".gs")
          ? PlanFromFolder(options, plan)
          : PlanFromWorkspace(options, plan, kept_password);
  if (planned) {
    PrintError(*planned);
    return 1;
  }
  if (auto error = ApplyOptions(options, plan)) return UsageError("upload", *error);

  bool from_store = false;
  // A password taken from the workspace file spares the lookup and the prompt, but
  // --password-stdin goes before it. from_store stays false for it, so it can still be handed to
  // the secret store below.
  std::string password = !kept_password.empty() && !options.password_stdin
                             ? kept_password
                             : ObtainPassword(options, plan.settings, from_store);
  // Whatever its source (options, workspace, preferences, the password's input), no text may
  // carry a command of its own to the server.
  UploadRequest request = MakeRequest(plan, password);
  if (Status s = CheckUploadRequest(request); !s.ok()) {
    PrintError(s.message() + "; nothing was uploaded");
    return 1;
  }
  // Comes after the check, so refused text is not stored. A password read from the store is not
  // written back, an empty one is not kept, and a failing store is reported without stopping the
  // upload.
  if ((plan.settings.flags & kFtpRememberPassword) && !from_store && !password.empty()) {
    Status st = RememberFtpPassword(plan.settings, password);
    if (!st.ok()) PrintError(kNoSecretStoreText);
  }
  return Upload(std::move(request));
}

}  // namespace tamo::cli
