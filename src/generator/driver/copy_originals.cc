#include "generator/driver/copy_originals.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "generator/driver/output_folders.h"
#include "generator/pages/originals.h"
#include "platform/regular_file.h"

namespace tamo {
namespace {

namespace fs = std::filesystem;

bool SameTime(const struct stat& a, const struct stat& b) {
  return a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// Copies `source` (whose state is `st`) to `target` and gives the copy the source's time, so
// that a later build sees it is still the source's. Returns "" or why it failed.
std::string CopyOne(const std::string& source, const struct stat& st, const std::string& target) {
  // A new file, not one truncated in place; never in place of a FIFO, device or folder.
  if (Status s = RemoveForReplacing(target); !s) return s.message();
  std::error_code ec;
  fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
  if (ec) return ec.message();
  // A read-only source must not leave a copy the next build cannot replace.
  chmod(target.c_str(), (st.st_mode & 07777) | S_IWUSR);
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  if (utimensat(AT_FDCWD, target.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
    return "can't set the copy's time";
  }
  return {};
}

}  // namespace

void CopyOriginals(const OriginalsStep& step) {
  const BuildContext& ctx = step.ctx;
  const std::string folder = OriginalsFolder(ctx.settings);
  auto tell = [&](const std::string& source, const std::string& why) {
    if (step.notice) step.notice("can't copy the original " + source + ": " + why);
  };
  const size_t count =
      std::min(ctx.pictures.size(), static_cast<size_t>(std::max(step.pictures, 0)));
  for (size_t i = 0; i < count; ++i) {
    const PictureEntry& p = *ctx.pictures[i];
    const std::string name = OriginalFileName(p);
    if (name.empty()) {
      tell(p.source_path, "no file name can be made of it");
      continue;
    }
    const std::string target = ctx.OutputPath(folder, name);
    if (target.size() > kMaxBuildPath) {
      tell(p.source_path, "the copy's path is too long");
      continue;
    }
    struct stat src {
    }, dst{};
    if (stat(p.source_path.c_str(), &src) != 0 || !S_ISREG(src.st_mode)) {
      tell(p.source_path, "it is not a readable file");
      continue;
    }
    const bool there = lstat(target.c_str(), &dst) == 0;
    // The copy is the source itself (the folder leads back to the pictures): nothing to do, and
    // replacing it would delete the picture.
    if (there && dst.st_dev == src.st_dev && dst.st_ino == src.st_ino) continue;
    if (step.keep_unchanged && there && S_ISREG(dst.st_mode) && dst.st_size == src.st_size &&
        SameTime(dst, src)) {
      if (step.kept) step.kept->Add(ctx.output_folder, target);
      if (step.stats) ++step.stats->files_kept;
      continue;
    }
    if (!step.gate.Confirm(target)) continue;
    if (std::string why = CopyOne(p.source_path, src, target); !why.empty()) {
      tell(p.source_path, why);
      continue;
    }
    if (step.stats) ++step.stats->files_copied;
  }
}

}  // namespace tamo
