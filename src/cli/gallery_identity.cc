/*
 * Builds a text key from a leading kind word and the resolved path of each input in order, so the
 * same inputs given in another order make another key.
 */
#include "cli/gallery_identity.h"

#include "generator/driver/output_folders.h"
#include "platform/paths.h"

namespace tamo::cli {

std::string GalleryIdentity(const BuildOptions& options) {
  const bool workspace = !options.inputs.empty() && (HasExtension(options.inputs.front(), ".gw") ||
                                                     HasExtension(options.inputs.front(), ".gs"));
  std::string id = workspace ? "workspace" : "pictures";
  for (const std::string& input : options.inputs) id += "\n" + ResolvedPath(input);
  return id;
}

}  // namespace tamo::cli
