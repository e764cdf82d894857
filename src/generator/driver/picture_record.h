// PictureRecord: what the builds of a gallery made of each picture, so that a changed-only
// build makes the files of new and changed pictures only. Per picture (by its source path) it
// keeps, for the full-size image and for the thumbnails apart, a key of everything their bytes
// come from — the source file's identity (device, inode, size, modification time), the
// picture's quarter turns and crop, the settings and the decode scale — and the identity of
// each file made (its path in the output folder, size and modification time), so that a file
// replaced since by anything else is never taken for the picture's. Plain values; any thread.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamo {

// Changes whenever the images or thumbnails made of the same picture and settings would differ
// (a new decoder, resampler or encoder behaviour), so that no build keeps files made the old way.
inline constexpr char kPictureRecordRevision[] = "1";

// One file a build made, as it was left.
struct MadeFile {
  std::string name;  // relative to the output folder
  int64_t size = -1;
  int64_t mtime_ns = 0;
  friend bool operator==(const MadeFile&, const MadeFile&) = default;
};

// The image, or the thumbnails (normal, then highlighted when made), of one picture, each
// followed by its further sizes (and the image by the medium picture).
struct MadeOutput {
  std::string key;  // empty: not made
  std::vector<MadeFile> files;
  int32_t width = 0, height = 0;  // of the image, or of the normal thumbnail
  int64_t bytes = -1;             // its size in bytes
  friend bool operator==(const MadeOutput&, const MadeOutput&) = default;
};

struct PictureRecord {
  std::string identity;                         // SourceIdentity of the file, when made
  int32_t source_width = 0, source_height = 0;  // the picture's own size, when made
  MadeOutput image, thumbs;
  friend bool operator==(const PictureRecord&, const PictureRecord&) = default;
};

// By source path.
using PictureRecords = std::map<std::string, PictureRecord, std::less<>>;

// The identity of a source file: a text that changes when the file does.
// None when the file cannot be looked at.
std::optional<std::string> SourceIdentity(const std::string& path);

// The state of `name` below `output_folder` (ending in "/"); size -1 when it is missing or not
// a regular file.
MadeFile LookAtFile(const std::string& output_folder, std::string name);

// True when every file of `output` exists as it was made, under the names `names` in order.
bool StillAsMade(const MadeOutput& output, const std::string& output_folder,
                 const std::vector<std::string>& names);

// A 64-bit FNV-1a digest of fields, as 16 hex digits.
class KeyMaker {
 public:
  KeyMaker& Add(std::string_view field);
  KeyMaker& Add(int64_t value);
  std::string Text() const;

 private:
  uint64_t h_ = 1469598103934665603ull;
};

// The record as one line of text, and back; a text that does not parse gives no records.
std::string FormatPictureRecords(const PictureRecords& records);
PictureRecords ParsePictureRecords(std::string_view text);

}  // namespace tamo
