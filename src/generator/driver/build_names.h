// The names a build gives each picture: a base name unique in the gallery, and from it the
// page, image, thumbnail and highlighted thumbnail file names. Runs on the build thread.
#pragma once

#include <string>
#include <string_view>

#include "generator/pages/build_context.h"

namespace tamo {

// Gives every picture of `ctx` its base name and page file name. Candidates are the source
// names without folder and extension, with invalid UTF-8 and control characters made "_"; a clash
// appends a counter to the current candidate (three a.jpg give a, a2, a23). When file names are
// lower-cased, names that differ only in letter case clash too, since they would write the same
// files.
void AssignBaseNames(BuildContext& ctx);

// "<base>.<page extension>" ("htm" when the extension setting is empty), lower-cased unless
// the keep-case flag is set.
std::string PageFileName(const BuildContext& ctx, std::string_view base_name);
// Image prefix + base + image suffix + ".jpg", lower-cased unless keep-case.
std::string ImageFileName(const BuildContext& ctx, std::string_view base_name);
// Thumbnail prefix + base + thumbnail suffix + ".jpg", lower-cased unless keep-case.
std::string ThumbnailFileName(const BuildContext& ctx, std::string_view base_name);

}  // namespace tamo
