// The EXIF and IPTC template tag values of one picture: the nineteen EXIF and sixteen IPTC tags
// formatted for the pages, in the order the main tag table holds them. Texts are the bytes
// found in the file, not escaped for HTML. Stateless; any thread (the cache rules of
// picture_metadata.h apply to SetMetadataTags).
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "metadata/metadata_tag_values.h"
#include "metadata/picture_metadata.h"

namespace tamo {

// Formats the tags from read records.
MetadataTagValues FormatMetadataTags(const ExifInfo& exif, const IptcInfo& iptc);

// The tags of a picture: the cache's formatted tags, or else the cache's records or the file's,
// formatted; the cache then keeps the tags (not records it did not hold). All tags are empty
// when nothing was found.
MetadataTagValues SetMetadataTags(PictureMetadata& cache, const std::string& source_path);

// As above for a cache held by pointer (as a picture entry holds it), created when absent.
MetadataTagValues SetMetadataTags(std::shared_ptr<PictureMetadata>& cache,
                                  const std::string& source_path);

}  // namespace tamo
