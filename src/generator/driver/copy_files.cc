#include "generator/driver/copy_files.h"

#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <tuple>

#include "generator/driver/output_folders.h"
#include "imaging/buttons/gif_recolor.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/regular_file.h"

namespace tamo {

namespace fs = std::filesystem;

namespace {

// True when `target` holds the bytes of `source` already (compared only when the sizes agree).
bool AlreadyCopied(const std::string& source, const std::string& target) {
  struct stat a {
  }, b{};
  if (stat(source.c_str(), &a) != 0 || stat(target.c_str(), &b) != 0 || a.st_size != b.st_size ||
      !S_ISREG(b.st_mode) || !(b.st_mode & S_IWUSR)) {
    return false;
  }
  Result<std::vector<uint8_t>> bytes = ReadWholeFile(source);
  return bytes && FileHolds(target, *bytes);
}

}  // namespace

void CopyExtraFiles(const BuildContext& ctx, OverwriteGate& gate, std::atomic<int>* copied) {
  // Index and image pages usually share their buttons: an entry that repeats an earlier one
  // (same source, target and colours) would only copy the same file again and ask again.
  std::set<std::tuple<std::string, std::string, bool, int, int, int>> done;
  for (const ExtraFile& f : ctx.copy_list) {
    std::string name = f.target_name.empty() ? std::string(StemOf(f.source)) : f.target_name;
    name.append(ExtensionOf(f.source));
    std::string target = ctx.OutputPath(f.target_subfolder, name);
    if (!done.emplace(f.source, target, f.recolour, f.hue, f.saturation, f.lightness).second) {
      continue;
    }
    if (target.size() > kMaxBuildPath || !gate.Confirm(target)) continue;
    std::error_code ec;
    const bool recolour = f.recolour && ExtensionOf(f.source) == ".gif";
    if (!recolour && AlreadyCopied(f.source, target)) continue;
    if (!f.target_subfolder.empty()) fs::create_directories(FolderPart(target), ec);
    // A new file, not one truncated in place (see CreateReplacingFile); never in place of a
    // FIFO, device or folder of that name.
    if (!RemoveForReplacing(target).ok()) continue;
    fs::copy_file(f.source, target, fs::copy_options::overwrite_existing, ec);
    if (ec) continue;
    // A read-only source must not leave a read-only copy that the next build cannot replace.
    struct stat st {};
    if (stat(target.c_str(), &st) == 0 && !(st.st_mode & S_IWUSR)) {
      chmod(target.c_str(), st.st_mode | S_IWUSR);
    }
    if (copied) ++*copied;
    if (recolour) {
      RecolorGifFile(target, f.hue, static_cast<float>(f.lightness * 0.001), f.saturation);
    }
  }
}

}  // namespace tamo
