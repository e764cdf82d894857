// BuildGallery: the single entry of the generator. It turns a prepared BuildContext (settings,
// title, pictures in gallery order, navigation records, table strings) into the files of the
// gallery: output and role folders, unique picture names, full-size images with overlays,
// normal and highlighted thumbnails, the pages, and the copied buttons and background images.
// The pictures stage runs on `jobs` worker threads and writes the same files as a serial build;
// everything else runs on the calling (build) thread. One build per context at a time.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "document/preferences.h"
#include "generator/driver/build_request.h"
#include "generator/driver/overwrite_gate.h"
#include "generator/driver/picture_record.h"
#include "generator/driver/written_files.h"
#include "generator/pages/build_context.h"
#include "imaging/effects/effect_settings.h"
#include "imaging/overlay/overlay_object.h"
#include "imaging/overlay/overlays.h"
#include "imaging/photo/photo_loader.h"
#include "imaging/resize/resampler.h"

namespace tamo {

// Reports progress 0-100; returns true when the user asked to stop.
using BuildProgress = std::function<bool(int percent)>;

// What a build uses besides its context.
struct BuildEnvironment {
  // Required when the build may make pictures: images or thumbnails requested, or overlays.
  const ResamplerLibrary* resampler = nullptr;
  EffectSettings effects{};               // the thumbnail effects, as snapshot for the build
  const OverlayList* overlays = nullptr;  // none: no overlays
  OverlayExpansionCache* overlay_cache = nullptr;  // kept between builds by the workspace
  // Preferences. The mode may turn from Ask into Always during the build ("Always overwrite ").
  OverwriteMode overwrite_mode = kOverwriteAlways;
  AskOverwrite ask;
  bool resize_small = false;  // "Resize small pictures to target size"
  bool clear_output = false;  // "Clear output folder before build"
  // The files this gallery's builds wrote into the output folder, kept between builds: a build
  // adds every file it writes, and clearing deletes these files only. None: nothing is cleared
  // and nothing recorded.
  WrittenFiles* written = nullptr;
  int jobs = 0;  // worker threads of the pictures stage; 0: one per core
  // The memory the pictures being made may hold at once, shared by the workers: a picture
  // waits until its share is free, and one that needs more than all of it fails. 0: the
  // default, half the machine's memory and at most 8 GiB.
  uint64_t memory_budget = 0;
  // Decode every picture at full size and make each output from it (the slow reference that
  // the reduced decodes are measured against).
  bool full_size_decode = false;
  // Orientation and colour of the pictures; with no transforms given, the pictures stage makes
  // one set for the build.
  PhotoOptions photo;
  // "Retain JPEG Markers" without the location and identifying ones.
  bool remove_private_markers = false;
  BuildProgress progress;  // may be empty
  // Notices that do not stop the build (an overlay drawn without its expansion cache).
  std::function<void(const std::string&)> notice;
  // Called once, from a worker of a pictures stage with several, when no picture is left to hand
  // out: the memory the workers free from then on is not needed again by this build. May be
  // empty.
  std::function<void()> pictures_handed_out;
  // Pictures (indices into the context's list) that an earlier build could not make: their
  // images and thumbnails are made whatever the request, so that they are tried again.
  std::vector<int> remake_pictures;
  // What earlier builds made of each picture (may be null). A kept picture's record carries
  // over into `pictures_made`.
  const PictureRecords* last_pictures = nullptr;
  // A changed-only build: of the images and thumbnails requested, only those of pictures that
  // are new or changed since `last_pictures` (source file, turns, crop, settings, file names,
  // or the files themselves) are made; the others are kept. Nothing is cleared first; once the
  // build has ended well (not a first-page build), the files that earlier builds of this gallery
  // wrote (`written`) and this build neither wrote nor kept are deleted.
  bool changed_only = false;
  // Receives, when not null, the record of every picture whose files this build made or kept.
  PictureRecords* pictures_made = nullptr;
};

// A picture the build could not make. It is left out of the pages; the build goes on.
struct PictureFailure {
  int index = -1;       // in the context's picture list; -1: never got into it
  std::string picture;  // the source path
  std::string reason;
};

// What a build did, for summaries.
struct BuildStats {
  std::atomic<int> images_written{0};
  std::atomic<int> thumbnails_written{0};
  std::atomic<int> pages_written{0};
  std::atomic<int> files_copied{0};
  // Image and thumbnail files of earlier builds that a changed-only build kept as they were.
  std::atomic<int> files_kept{0};
  // Files of earlier builds that a changed-only build deleted: of pictures no longer in the
  // gallery, or that it no longer writes.
  int files_deleted = 0;
  // The pictures left out, in gallery order. Filled on the build thread once the pictures
  // stage is done; a build with failed pictures still ends kOk when everything else worked.
  std::vector<PictureFailure> failed_pictures;
  // The files this build made (or let through to be written).
  int files_written() const {
    return images_written + thumbnails_written + pages_written + files_copied;
  }
};

// The error texts of a failed build.
inline constexpr char kCantCreateOutputFolder[] = "Can't create output folder";
inline constexpr char kInputInOutputFolder[] = "Input file %s is located in the output directory";
inline constexpr char kCantWriteFile[] = "Can't write to file %s";
inline constexpr char kCantReadFile[] = "Can't read from file %s";
inline constexpr char kFileNameTooLong[] = "File name is too long";
// The front end's line for a failed build, with the error text after it.
inline constexpr char kCantGenerateGallery[] = "Can't generate gallery.";

// Builds the gallery. On kFailed, `error` holds one line. The picture entries receive their
// names and sizes; rows, columns and the no-image-pages flag are restored before returning.
// A picture that cannot be made (its source does not decode, or a path does not fit) is left
// out of the pages, which number and count only the pictures shown, and its image and
// thumbnail sizes become 0; it is listed in `stats`.
// Requires: ctx.output_folder ends in "/"; env.resampler set unless the request builds pages
// only and there are no overlays.
BuildResult BuildGallery(BuildContext& ctx, int request, BuildEnvironment& env, std::string* error,
                         BuildStats* stats = nullptr);

}  // namespace tamo
