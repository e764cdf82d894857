// The per-picture metadata cache: the state and the records read from one picture, and its
// formatted tags, kept in its picture entry so that each file is read at most once for each
// while the picture stays in the list.
// A PictureMetadata belongs to its entry and is guarded as the entry is; the records it points
// to never change once read, so copies of an entry may share them across threads.
#pragma once

#include <memory>
#include <string>

#include "metadata/metadata_records.h"
#include "metadata/metadata_tag_values.h"

namespace tamo {

struct MetadataRecords {
  ExifInfo exif;
  IptcInfo iptc;
};

struct PictureMetadata {
  MetadataState state = MetadataState::NotRead;
  std::shared_ptr<const MetadataRecords> records;  // present exactly when state is Read
  // The formatted tags, kept once formatted or given from what the last build of the same file
  // showed: with them, the tags need no read of the file. Independent of `state`: tags formatted
  // straight from the file leave the records unread.
  std::shared_ptr<const MetadataTagValues> tag_values;
};

// The picture's records, reading `source_path` first when the state is NotRead (on nothing
// found the state becomes Failed, on success Read). Null when the state is or becomes Failed.
const MetadataRecords* EnsurePictureMetadata(PictureMetadata& cache,
                                             const std::string& source_path);

}  // namespace tamo
