// The machine-readable summary of `tamo-cli build --json`: one JSON object with the outcome,
// the counts of pictures and files, the pictures left out with their reasons, the time taken,
// the output folder and the page that opens the gallery. Pure but for the file checks of
// ExistingFiles; any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "generator/driver/build_gallery.h"

namespace tamo::cli {

struct BuildSummary {
  // "ok", "first-page" (a first-page build that ended well), "failed" or "cancelled".
  std::string result = "failed";
  std::string error;  // why the build failed or could not start; empty when it did not fail
  int pictures = 0;   // pictures in the gallery as built
  int images = 0, thumbnails = 0, pages = 0, copied = 0;  // files made, by kind
  // Images and thumbnails of earlier builds kept as they were.
  int kept = 0;
  // Files that earlier builds of this gallery wrote and that are gone after this one.
  int deleted = 0;
  std::vector<PictureFailure> failed;  // pictures left out, in gallery order
  double seconds = 0;
  std::string output_folder;  // empty: not known (the build did not get that far)
  std::string start_page;     // empty: no gallery to open
};

// The summary as a JSON object on one line each member, with a line end.
std::string BuildSummaryJson(const BuildSummary& summary);

// The files of `relative` (paths below `folder`, which ends in "/") that exist as anything
// at all (a dangling link too).
std::vector<std::string> ExistingFiles(const std::string& folder,
                                       const std::vector<std::string>& relative);

}  // namespace tamo::cli
