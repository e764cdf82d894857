// BuildSnapshot: what the last successful build of a kind (full, or first page only) was made
// with, so that a changed-only build can limit itself to pages, plus thumbnails and images when
// their settings changed. The snapshot can be kept in a small text file (see BuildStore for
// where), which lets separate runs of tamo-cli build only what changed. Plain values; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "generator/driver/picture_record.h"
#include "generator/pages/build_context.h"
#include "imaging/effects/effect_settings.h"
#include "imaging/overlay/overlays.h"
#include "metadata/metadata_tag_values.h"
#include "platform/result.h"

namespace tamo {

struct BuildSnapshot {
  std::string effects;   // EffectSettings bytes, hex
  std::string image;     // width bound, height bound, quality (the image settings' values)
  std::string overlays;  // the overlay list's stored form, hex
  std::string images_folder, thumbs_folder;  // "" when the role is not in a subfolder
  int link_target = 0;
  int keep_case = 0;
  int retain_markers = 0;
  std::string image_naming, thumb_naming;  // prefix, suffix, second suffix
  // What the GUI learns from its picture events: which pictures, in which order, turned how,
  // their files' sizes and times, and settings whose change rebuilds everything.
  std::string pictures;

  friend bool operator==(const BuildSnapshot&, const BuildSnapshot&) = default;
};

// The snapshot of a prepared build. `overlay_bytes` is the stored form of the overlay list.
BuildSnapshot TakeSnapshot(const BuildContext& ctx, const EffectSettings& effects,
                           const std::vector<uint8_t>& overlay_bytes, bool resize_small);

// The BuildRequest bits of a changed-only build: everything without a snapshot or when the
// pictures changed; otherwise pages, plus thumbnails and images as their inputs differ.
int ChangedOnlyRequest(const std::optional<BuildSnapshot>& last, const BuildSnapshot& now);

// The snapshots of the two kinds (0 full, 1 first page) kept in a file, with the overlay
// texts the last build stamped (so that a later run sees which images a tag change touches).
struct SnapshotFile {
  std::string output_folder;  // the resolved folder the file belongs to; "" when not known
  std::optional<BuildSnapshot> kinds[2];
  std::string overlay_texts;  // SaveOverlayTexts form
  // The sizes of every picture's image and thumbnail in the output (width, height, width,
  // height, 0 when not known; then the two files' sizes in bytes, -1 when not known), in
  // picture order, and the `pictures` digest they belong to: a build that does not remake a
  // picture's files needs their sizes without reading them.
  std::string sizes_of;
  std::vector<std::array<int64_t, 6>> sizes;
  // The pictures (indices, ascending) the last build could not make, for the same digest: the
  // next changed-only build tries them again.
  std::vector<int> failed;
  // The EXIF and IPTC tags every picture showed (null: not known), and the `pictures` digest
  // and metadata revision they belong to, so that a build of unchanged pictures need not read
  // their files again.
  std::string metadata_of;
  std::vector<std::shared_ptr<const MetadataTagValues>> metadata;
  // The files each gallery's builds wrote into the output folder (relative paths), by an
  // identity of the gallery that its front end chooses; clearing deletes only a gallery's own.
  std::map<std::string, std::vector<std::string>> written;
  // What the builds made of each picture, and the gallery identity those builds were of.
  std::string pictures_of;
  PictureRecords pictures;
};

// Keeps what a build of gallery `gallery` made of its pictures in `file`: after a build that
// ended well, `made` is the whole record; after a failed or stopped one, the pictures it made
// replace theirs and the rest stay.
void KeepPictureRecords(SnapshotFile& file, const std::string& gallery, PictureRecords made,
                        bool ended_well);

// The record of the pictures of gallery `gallery`: none when the file keeps another's.
const PictureRecords* PictureRecordsOf(const SnapshotFile& file, const std::string& gallery);

// Keeps the output sizes of ctx's pictures in `file`, for the picture list `now` describes.
void SaveOutputSizes(const BuildContext& ctx, const BuildSnapshot& now, SnapshotFile& file);
// Gives ctx's pictures the sizes `file` keeps for the same picture list; sizes a picture knows
// already stay.
void RestoreOutputSizes(const SnapshotFile& file, const BuildSnapshot& now, BuildContext& ctx);

// The pictures of ctx that the build kept in `file` could not make, when it was made of the same
// pictures `now` describes; none otherwise.
std::vector<int> FailedPictures(const SnapshotFile& file, const BuildSnapshot& now,
                                const BuildContext& ctx);

// Keeps the formatted EXIF and IPTC tags ctx's pictures hold in `file`, for the picture list
// `now` describes; nothing when they would make the file too large to read back.
void SaveMetadataTags(const BuildContext& ctx, const BuildSnapshot& now, SnapshotFile& file);
// Gives ctx's pictures the tags `file` keeps for the same picture list; tags a picture holds
// already stay.
void RestoreMetadataTags(const SnapshotFile& file, const BuildSnapshot& now, BuildContext& ctx);

// The expansion cache of the overlays as one text, and back. A text that does not parse
// leaves the cache as it was.
std::string SaveOverlayTexts(const OverlayExpansionCache& cache, int overlay_count);
void LoadOverlayTexts(std::string_view saved, OverlayExpansionCache& cache);
// A missing or unreadable file reads as no snapshots.
SnapshotFile ReadSnapshotFile(const std::string& path);
Status WriteSnapshotFile(const std::string& path, const SnapshotFile& file);

}  // namespace tamo
