/*
 * Turns the state NotRead into Read or Failed at the first request for records, so later requests
 * are answered from the cache without touching the file.
 */
#include "metadata/picture_metadata.h"

#include <new>

#include "metadata/metadata_reader.h"

namespace tamo {

const MetadataRecords* EnsurePictureMetadata(PictureMetadata& cache,
                                             const std::string& source_path) {
  if (cache.state == MetadataState::NotRead) {
    auto records = std::make_shared<MetadataRecords>();
    if (ReadPictureMetadata(source_path, &records->exif, &records->iptc) == kMetadataFound) {
      // Stored only on success; a failed read drops its records here.
      cache.records = std::move(records);
      cache.state = MetadataState::Read;
    } else {
      cache.state = MetadataState::Failed;
    }
  }
  return cache.state == MetadataState::Read ? cache.records.get() : nullptr;
}

}  // namespace tamo
