// The preparation every front end makes before a build of an open document: the BuildContext
// filled from the document's records, the environment of the build (preferences, effects,
// overlays) and what a finished build leaves in the folder's build record. tamo-cli and the
// desktop program share these, so that both write the same gallery from the same document.
// For the thread that owns the document.
#pragma once

#include <string>
#include <vector>

#include "document/storage/gallery_document.h"
#include "generator/driver/build_gallery.h"
#include "generator/driver/build_snapshot.h"

namespace tamo {

// Fills `ctx` from the document: image-page values, effects, layout, pictures in gallery order.
Status PrepareGalleryBuild(GalleryDocument& doc, BuildContext& ctx);

// The further image and thumbnail sizes the document's settings ask for.
SizeOptions SizeOptionsOf(const ExtensionSettings& x);

// The subfolders of the images and thumbnails folders that hold the further sizes and are in
// `output_folder` now, relative to it ("images/2x"), for the upload; in role order.
std::vector<std::string> SizeSubfolders(const GalleryDocument& doc,
                                        const std::string& output_folder);

// Every subfolder of `output_folder` an upload of the document's gallery sends, relative to it:
// the output roles placed in a subfolder (role order), the originals folder when the gallery
// copies them, then the further sizes' folders that are there now.
std::vector<std::string> UploadSubfolders(const GalleryDocument& doc,
                                          const std::string& output_folder);

// The environment of a build with the document's preferences, overlays and effects.
BuildEnvironment GalleryBuildEnvironment(GalleryDocument& doc, const ResamplerLibrary* resampler);

// The snapshot a build of the prepared `ctx` is made with.
BuildSnapshot GallerySnapshot(GalleryDocument& doc, const BuildContext& ctx);

// Updates the folder's build record after a build of `request` that ended with `result`:
// the snapshots of the kinds it completed, or none after a stopped or failed build that had
// cleared the folder; on success the output sizes, tags and overlay texts for the next run.
void RecordBuildResult(GalleryDocument& doc, const BuildContext& ctx, const BuildSnapshot& now,
                       BuildResult result, int request, bool clear_output, SnapshotFile& record);

// True when the record is worth writing after a failed or stopped build: it lists files or
// snapshots. A build refused before it wrote anything leaves no record, since the record marks
// the folder as a gallery that folder scans skip.
bool RecordWorthKeeping(const SnapshotFile& record);

// The page that opens the gallery: the frame-set page when frames are used, else the index.
std::string GalleryStartPage(const BuildContext& ctx);

}  // namespace tamo
