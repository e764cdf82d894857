// tamo-cli build: makes a gallery from folders of pictures (the default settings of a new
// workspace, or the factory settings) or from a workspace file, with the build kinds of the
// desktop program, a progress bar on a terminal, Ctrl-C as cancel, and --changed builds that
// remake only what changed since the last run.

#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "cli/build_options.h"
#include "cli/build_summary.h"
#include "cli/cli_util.h"
#include "cli/commands.h"
#include "cli/gallery_identity.h"
#include "cli/progress_bar.h"
#include "document/fixed_text.h"
#include "generator/driver/build_gallery.h"
#include "generator/driver/build_snapshot.h"
#include "generator/driver/build_store.h"
#include "generator/driver/prepare_context.h"
#include "generator/driver/written_files.h"
#include "imaging/effects/effect_settings.h"
#include "imaging/overlay/overlay_object.h"
#include "imaging/resize/image_settings.h"
#include "imaging/resize/resampler.h"
#include "platform/folders.h"
#include "platform/paths.h"
#include "shell/build_preparation.h"

namespace tamo::cli {
namespace {

std::atomic<bool> g_interrupted{false};

// The shell's code for a program ended by SIGINT.
constexpr int kExitInterrupted = 130;

extern "C" void OnInterrupt(int) {
  g_interrupted = true;
  // A second Ctrl-C ends the program at once.
  signal(SIGINT, SIG_DFL);
}

constexpr char kBuildHelp[] =
    "Usage: tamo-cli build [WORKSPACE.gw | FOLDER...] [-o OUT] [OPTIONS]\n"
    "Make a web gallery. FOLDERs give an in-memory workspace with the folders' pictures in name\n"
    "order and the settings of a new workspace in tamo: your default settings\n"
    "(~/.local/share/tamo/default.gs, saved by \"Save As Default Settings\"), else the installed\n"
    "default.gs.\n\n"
    "  -o, --output OUT      output folder (default: the workspace's; for folders, Tamo/NAME in\n"
    "                        your pictures folder, NAME the first folder's)\n"
    "  -r, --recursive       take pictures from sub-folders too\n"
    "  --factory             folders: the factory settings (those of fd.gs) instead\n"
    "  --rebuild-all         build pages, images and thumbnails (default)\n"
    "  --changed             make only the images and thumbnails of new and changed pictures,\n"
    "                        write the pages, and delete the files of earlier builds that this\n"
    "                        one no longer writes (never files the builds did not write)\n"
    "  --pages               build the pages only\n"
    "  --images              build the full-size images only\n"
    "  --thumbnails          build the thumbnails only\n"
    "  --first-page          build only the pictures of the first index page\n"
    "  --overwrite MODE      always, never or ask (ask only on a terminal; default: the\n"
    "                        stored preference, see 'tamo-cli prefs'; always without one)\n"
    "  --set KEY=VALUE       change a setting for this build (repeatable)\n"
    "  --set-list            list every setting with its type, default and meaning\n"
    "  -j, --jobs N          pictures made at once (default: one per core)\n"
    "  --memory-limit SIZE   memory the pictures being decoded may take at once, such as 4G or\n"
    "                        512M (default: half the machine's memory, at most 8G); a picture\n"
    "                        that needs more than all of it is not made\n"
    "  --open                open the gallery in the browser when it is built (a browser that\n"
    "                        can't be started is reported; the exit code stays the build's)\n"
    "  --no-wait             fail at once when another build is writing into OUT (default:\n"
    "                        wait for it to finish)\n"
    "  --json                print the summary as one JSON object on stdout (pictures, files\n"
    "                        made and deleted, pictures left out and why, seconds, OUT, the\n"
    "                        page to open); no other text goes to stdout\n"
    "  -q, --quiet           no progress bar and no summary\n\n"
    "Options take their value as --output OUT, --output=OUT or -o OUT (-oOUT); short ones may\n"
    "be bundled (-rq); '--' ends the options, for a FOLDER whose name starts with '-'.\n\n"
    "With the preference \"Clear output folder before build\" (preferences.clear_output, on by\n"
    "default), a build of pages, images and thumbnails first deletes the files that earlier\n"
    "builds of this gallery wrote into OUT; every other file there stays. What the builds wrote,\n"
    "and what --changed compares with, is kept in ~/.cache/tamo/builds ($XDG_CACHE_HOME), not in\n"
    "OUT. Pictures inside OUT or its image, thumbnail, page and graphics folders are refused,\n"
    "and -r does not enter OUT or another gallery's output folder.\n";

// The "Overwrite file ?" question on the terminal.
OverwriteReply AskOnTerminal(const std::string& path) {
  std::string prompt = "\r\033[KOverwrite existing file ?\n  " + path +
                       "\n[y]es, [n]o, yes to [a]ll, [A]lways overwrite: ";
  std::optional<std::string> line = AskTerminal(prompt.c_str());
  if (!line || line->empty()) return {OverwriteAnswer::kNo, false};
  switch ((*line)[0]) {
    case 'y':
    case 'Y':
      return {OverwriteAnswer::kYes, false};
    case 'a':
      return {OverwriteAnswer::kYesToAll, false};
    case 'A':
      return {OverwriteAnswer::kYes, true};
    default:
      return {OverwriteAnswer::kNo, false};
  }
}

// Each picture left out on its own line, then how many there were.
void PrintFailedPictures(const std::vector<PictureFailure>& failed, int pictures) {
  for (const PictureFailure& f : failed) PrintError(f.picture + ": " + f.reason);
  if (failed.empty()) return;
  PrintError(std::to_string(failed.size()) + " of " + std::to_string(pictures) + " picture" +
             (pictures == 1 ? "" : "s") + " could not be made and " +
             (failed.size() == 1 ? "is" : "are") + " left out of the gallery");
}

// The pictures to try again next time: those that failed now, and those that failed before
// and were not made since (a first-page build makes only some).
std::vector<int> StillFailed(const std::vector<int>& before, const BuildStats& stats,
                             const BuildContext& ctx) {
  std::vector<int> out;
  for (int i : before) {
    if (ctx.pictures[static_cast<size_t>(i)]->thumbnail_width == 0) out.push_back(i);
  }
  for (const PictureFailure& f : stats.failed_pictures) out.push_back(f.index);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// Starts xdg-open on the page in a session of its own, its output kept out of the terminal,
// and does not wait for it (it may run the browser in the foreground). Returns "" or why it
// could not be started.
std::string OpenInBrowser(const std::string& page) {
  posix_spawn_file_actions_t files;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&files);
  posix_spawnattr_init(&attr);
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    posix_spawn_file_actions_addopen(&files, fd, "/dev/null",
                                     fd == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
  }
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  char* const args[] = {const_cast<char*>("xdg-open"), const_cast<char*>(page.c_str()), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, "xdg-open", &files, &attr, args, environ);
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attr);
  if (rc == ENOENT) return "xdg-open was not found; open " + page + " in a browser";
  if (rc != 0) return std::string("can't start xdg-open: ") + std::strerror(rc);
  return {};
}

}  // namespace

int RunBuild(int argc, char** argv) {
  Result<BuildOptions> parsed = ParseBuildOptions(argc, argv);
  if (!parsed.ok()) return UsageError("build", parsed.error().message);
  BuildOptions& opt = *parsed;
  if (opt.help) {
    std::fputs(kBuildHelp, stdout);
    return 0;
  }
  if (opt.set_list) {
    PrintSettingList(stdout);
    return 0;
  }

  // Every picture needs buffers of a few megabytes. Left to itself malloc maps and unmaps them
  // per picture, and each unmapping stalls all the workers; keep them in the heap for reuse.
  // Each worker's heap grows in large steps: every step changes the address space, which holds
  // up the page faults of all the other workers.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_TOP_PAD, 16 << 20);

  // With --json every end but bad usage leaves the summary on stdout.
  BuildSummary summary;
  auto finish = [&](int code) {
    if (opt.json) std::fputs(BuildSummaryJson(summary).c_str(), stdout);
    return code;
  };
  auto fail = [&](const std::string& message) {
    PrintError(message);
    summary.error = message;
    return finish(1);
  };

  Result<std::unique_ptr<CliGallery>> gallery =
      OpenGallery(opt, [](const std::string& text) { PrintError(text); });
  if (!gallery.ok()) return fail(gallery.error().message);
  CliGallery& g = **gallery;
  for (const auto& [key, value] : opt.settings) {
    if (Status s = g.Set(key, value); !s) {
      PrintError(s.message());
      return 2;
    }
  }

  BuildContext ctx;
  if (Status s = g.Prepare(ctx); !s) return fail(s.message());
  summary.output_folder = ctx.output_folder.substr(0, ctx.output_folder.size() - 1);
  // One build at a time writes into a folder: two at once would leave a mix of both.
  Result<std::unique_ptr<BuildStore>> store =
      BuildStore::Open(ctx.output_folder, !opt.no_wait, [&] {
        std::string folder = ctx.output_folder.substr(0, ctx.output_folder.size() - 1);
        if (!opt.quiet) PrintError("waiting for another build into " + folder);
      });
  if (!store.ok()) return fail(store.error().message);
  SnapshotFile snapshots = (*store)->Read();
  const std::string gallery_id = GalleryIdentity(opt);
  WrittenFiles written(snapshots.written[gallery_id]);
  // What earlier builds wrote that is still there, to count what this one deletes.
  const std::vector<std::string> existed =
      opt.json ? ExistingFiles(ctx.output_folder, snapshots.written[gallery_id])
               : std::vector<std::string>{};
  // What the last run stamped on the images, so that a changed tag remakes the images it shows on.
  LoadOverlayTexts(snapshots.overlay_texts, g.doc().overlay_cache());
  const int kind = opt.request & kBuildPreview ? kFirstPageBuild : kFullBuild;
  BuildSnapshot now = GallerySnapshot(g.doc(), ctx);
  int request = opt.request;
  // A changed-only build of the whole gallery decides picture by picture; one of the first page
  // compares the settings only.
  const bool per_picture = opt.changed_only && !(opt.request & kBuildPreview);
  if (per_picture) {
    request = kBuildAll;
  } else if (opt.changed_only) {
    request = ChangedOnlyRequest(snapshots.kinds[kind], now) | (opt.request & kBuildPreview);
  }
  RestoreOutputSizes(snapshots, now, ctx);
  RestoreMetadataTags(snapshots, now, ctx);
  // Pictures the last build could not make are tried again, whatever changed.
  const std::vector<int> failed_before = FailedPictures(snapshots, now, ctx);

  // Only pictures need the resampler; a build of pages alone (most changed-only builds) need not
  // load it. Overlay texts with tags may remake images in any build.
  std::unique_ptr<ResamplerLibrary> resampler;
  if ((request & (kBuildImages | kBuildThumbnails)) || !g.doc().overlays().objects().empty() ||
      !failed_before.empty()) {
    Result<std::unique_ptr<ResamplerLibrary>> loaded = ResamplerLibrary::Load();
    if (!loaded.ok()) return fail(loaded.error().message);
    resampler = std::move(loaded.value());
  }

  const bool terminal = StderrIsTerminal();
  ProgressBar bar(terminal && !opt.quiet, "Building");
  const int total = ctx.picture_count();
  BuildEnvironment env = g.Environment(resampler.get());
  env.written = &written;
  env.jobs = opt.jobs;
  env.memory_budget = opt.memory_limit;
  env.remake_pictures = failed_before;
  PictureRecords made;
  env.changed_only = per_picture;
  env.last_pictures = PictureRecordsOf(snapshots, gallery_id);
  env.pictures_made = &made;
  if (opt.overwrite) env.overwrite_mode = *opt.overwrite;
  if (env.overwrite_mode == kOverwriteAsk) {
    if (isatty(STDIN_FILENO) && terminal) {
      env.ask = [&bar](const std::string& path) {
        bar.Finish();
        return AskOnTerminal(path);
      };
    }
  }
  env.progress = [&](int percent) {
    int done = percent <= 5 ? 0 : percent >= 95 ? total : (percent - 5) * total / 90 + 1;
    bar.Update(percent, std::min(done, total), total);
    return g_interrupted.load();
  };
  env.notice = [&](const std::string& text) {
    bar.Finish();
    PrintError(text);
  };
  // From now on each worker gives its heap back as it finishes, in parallel with the others
  // still working. Left for the exit, the kernel would free the whole build's memory alone.
  env.pictures_handed_out = [] {
    mallopt(M_TOP_PAD, 0);
    mallopt(M_TRIM_THRESHOLD, 1 << 20);
  };

  signal(SIGINT, OnInterrupt);
  auto start = std::chrono::steady_clock::now();
  BuildStats stats;
  std::string error;
  BuildResult result = BuildGallery(ctx, request, env, &error, &stats);
  signal(SIGINT, SIG_DFL);
  bar.Finish();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::vector<PictureFailure> failed = g.rejected();
  failed.insert(failed.end(), stats.failed_pictures.begin(), stats.failed_pictures.end());
  PrintFailedPictures(failed, total + static_cast<int>(g.rejected().size()));
  summary.seconds = seconds;
  summary.images = stats.images_written;
  summary.thumbnails = stats.thumbnails_written;
  summary.pages = stats.pages_written;
  summary.copied = stats.files_copied;
  summary.kept = stats.files_kept;
  summary.pictures = total - static_cast<int>(stats.failed_pictures.size());
  summary.failed = failed;
  if (opt.json) {
    summary.deleted =
        static_cast<int>(existed.size() - ExistingFiles(ctx.output_folder, existed).size());
  }

  // Every build keeps what it wrote, failed ones too: a later clearing deletes those files.
  snapshots.written[gallery_id] = written.List();
  if (snapshots.written[gallery_id].empty()) snapshots.written.erase(gallery_id);
  RecordBuildResult(g.doc(), ctx, now, result, request, env.clear_output, snapshots);
  KeepPictureRecords(snapshots, gallery_id, std::move(made), result == BuildResult::kOk);
  if (result == BuildResult::kFailed || result == BuildResult::kCancelled) {
    if (RecordWorthKeeping(snapshots)) (void)(*store)->Write(snapshots);
    if (result == BuildResult::kFailed) {
      return fail(std::string(kCantGenerateGallery) + " " + error);
    }
    PrintError("build cancelled");
    summary.result = "cancelled";
    return finish(g_interrupted ? kExitInterrupted : 1);
  }
  snapshots.failed = StillFailed(failed_before, stats, ctx);
  if (Status s = (*store)->Write(snapshots); !s) PrintError(s.message());
  g.AfterBuild(env);

  std::string start_page = GalleryStartPage(ctx);
  summary.result = result == BuildResult::kPreviewDone ? "first-page" : "ok";
  summary.start_page = start_page;
  if (!opt.quiet && !opt.json) {
    const int shown = summary.pictures;
    std::printf("Built %d picture%s: %d files made, %d kept, %d deleted in %.1f s\n%s\n", shown,
                shown == 1 ? "" : "s", stats.files_written(), stats.files_kept.load(),
                stats.files_deleted, seconds, start_page.c_str());
  }
  if (opt.open) {
    if (std::string why = OpenInBrowser(start_page); !why.empty()) PrintError(why);
  }
  return finish(failed.empty() ? 0 : 1);
}

}  // namespace tamo::cli
