// The pictures stage of a build: for each picture its full-size image (decode, quarter turns,
// resize, overlays, JPEG) and its normal and highlighted thumbnails. Pictures are handed out
// in order to a pool of workers; each worker owns all of its buffers, its copy of the tag table
// and its text renderer, and writes only its own picture's entry and files, so the files are
// the same as those of a serial build. Progress, cancel and failures are looked at in picture
// order on the build thread. A picture that cannot be made is noted and left for the pages to
// skip; the stage goes on with the next one.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "generator/driver/build_gallery.h"
#include "generator/driver/overwrite_gate.h"
#include "generator/tags/tag_table.h"

namespace tamo {

struct PicturesStage {
  BuildContext& ctx;
  BuildEnvironment& env;
  OverwriteGate& gate;
  const TagTable& tags;              // the build's table with the gallery tags set
  const PreparedOverlays* overlays;  // null: none
  int request = 0;                   // effective BuildRequest bits
  BuildStats* stats = nullptr;
  // Called on the build thread for each picture made, in picture order, once its progress is
  // reported: the build's own work on a finished picture, done while the workers make the next
  // ones. May be empty.
  std::function<void(int index)> after_picture;
  // Something shows the full-size images: a picture made again because it failed last time
  // gets its image too.
  bool images_used = true;
  // Filled by the stage, in picture order: the pictures it could not make.
  std::vector<PictureFailure> failures;
  // One flag per picture of the context, from env.remake_pictures.
  std::vector<char> remake;
  // With env.pictures_made: per picture of the context, its record once made or kept.
  std::vector<std::optional<PictureRecord>> records;
  // The files a changed-only build keeps as they were (null: not wanted).
  WrittenFiles* kept = nullptr;
  // Keys of the settings the images and the thumbnails are made with.
  std::string image_settings, thumb_settings;
};

// Runs the stage. Returns kOk, kCancelled, or kFailed with `error` set. A first-page build makes
// one more picture for each that failed, so that the page still shows a full table.
BuildResult RunPicturesStage(PicturesStage& stage, std::string* error);

}  // namespace tamo
