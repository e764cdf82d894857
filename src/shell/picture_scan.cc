/*
 * Decides by extension what counts as a picture and collects such files from folders. WalkInto
 * does the work: it reads a whole folder, sorts it, reports its pictures through the callbacks,
 * then calls itself for the sub-folders. ScanPictureFolder is the same walk with a callback that
 * gathers the batches into one list.
 */
#include "shell/picture_scan.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "generator/driver/build_store.h"
#include "platform/paths.h"

namespace tamo {

namespace fs = std::filesystem;

bool IsSupportedPicture(std::string_view path) {
  static constexpr std::string_view kExtensions[] = {".jpg",  ".jpeg", ".jpe",  ".bmp",
                                                     ".gif",  ".png",  ".tif",  ".tiff",
                                                     ".heic", ".heif", ".avif", ".webp"};
  std::string_view ext = ExtensionOf(path);
  return std::any_of(std::begin(kExtensions), std::end(kExtensions),
                     [&](std::string_view e) { return EqualsIgnoreCase(ext, e); });
}

std::span<const PictureFileFilter> PictureFileFilters() {
  // Static, since the returned span refers to this array. The first entry repeats the extensions
  // of IsSupportedPicture, so a new format has to be added in both places.
  static constexpr PictureFileFilter kFilters[] = {
      {"All supported files ",
       "*.jpg;*.jpeg;*.jpe;*.bmp;*.gif;*.png;*.tif;*.tiff;*.heic;*.heif;*.avif;*.webp"},
      {"JPEG (*.jpg,*.jpeg,*.jpe)", "*.jpg;*.jpeg;*.jpe"},
      {"Windows Bitmap (*.bmp)", "*.bmp"},
      {"Graphics Interchange Format (*.gif)", "*.gif"},
      {"Portable Network Graphics (*.png)", "*.png"},
      {"TIFF (*.tif)", "*.tif;*.tiff"},
      {"HEIF (*.heic,*.heif)", "*.heic;*.heif"},
      {"AVIF (*.avif)", "*.avif"},
      {"WebP (*.webp)", "*.webp"},
      {"All files (*.*)", "*.*"},
  };
  return kFilters;
}

static Status WalkInto(const fs::path& folder, bool recursive, const SkipFolder& skip,
                       const std::stop_token& stop, const PictureWalk& walk) {
  std::error_code ec;
  std::vector<fs::path> files, folders;
  // A read error ends the loop through ec and is returned below, before this folder's pictures are
  // reported. A stop likewise leaves without reporting them, but with Ok.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (stop.stop_requested()) return Status::Ok();
    const fs::directory_entry& e = *it;
    std::string name = e.path().filename().string();
    // Kept apart from ec, so that an entry whose type can't be read is passed over instead of
    // ending the walk.
    std::error_code type_ec;
    if (e.is_directory(type_ec)) {
      if (recursive && !name.starts_with(".")) folders.push_back(e.path());
    } else if (IsSupportedPicture(name) && e.is_regular_file(type_ec)) {
      files.push_back(e.path());
    }
  }
  if (ec) return Error{"can't read folder " + folder.string() + ": " + ec.message()};
  // Directory iteration has no set order. Paths compare by character code, so B.jpg comes before
  // a.jpg.
  std::sort(files.begin(), files.end());
  std::sort(folders.begin(), folders.end());
  if (walk.pictures && !files.empty()) {
    std::vector<std::string> paths;
    paths.reserve(files.size());
    for (const fs::path& f : files) paths.push_back(f.string());
    walk.pictures(std::move(paths));
  }
  for (const fs::path& d : folders) {
    if (stop.stop_requested()) return Status::Ok();
    // These tests apply to sub-folders only; the folder the walk starts from is read even if it
    // holds a build's record.
    if (HoldsBuildSnapshot(d.string()) || (skip && skip(d.string()))) continue;
    // The first sub-folder that fails ends the whole walk, though pictures already reported stay
    // with the caller.
    if (Status s = WalkInto(d, recursive, skip, stop, walk); !s) return s;
    if (walk.folder_done) walk.folder_done();
  }
  return Status::Ok();
}

Status WalkPictureFolder(const std::string& folder, bool recursive, const SkipFolder& skip,
                         std::stop_token stop, const PictureWalk& walk) {
  return WalkInto(folder, recursive, skip, stop, walk);
}

Result<std::vector<std::string>> ScanPictureFolder(const std::string& folder, bool recursive,
                                                   const SkipFolder& skip) {
  std::vector<std::string> out;
  PictureWalk walk;
  walk.pictures = [&](std::vector<std::string> found) {
    out.insert(out.end(), std::make_move_iterator(found.begin()),
               std::make_move_iterator(found.end()));
  };
  // An error discards what was gathered so far. The empty stop token means this walk can't be
  // stopped.
  if (Status s = WalkPictureFolder(folder, recursive, skip, {}, walk); !s) return s.error();
  return out;
}

}  // namespace tamo
