// Filling a BuildContext from the open document before a build: the build copy of the advanced
// settings, the thumbnail table colour, title, layout values, the image-page values, both
// navigation records with their button copies, the table strings and the picture array. Runs
// on the thread that owns the document (the user interface thread, or tamo-cli's main thread).
#pragma once

#include <cstdint>
#include <string>

#include "document/navigation_setup.h"
#include "document/workspace.h"
#include "generator/pages/build_context.h"
#include "imaging/effects/effect_settings.h"
#include "platform/result.h"

namespace tamo {

// The image settings values a build reads.
struct ImagePageValues {
  int width_bound = 0;  // 0: unbounded
  int height_bound = 0;
  int quality = 80;
  bool use_background_color = true;
  uint32_t background_color = 0xFFFFFF;  // 0x00BBGGRR
  bool use_background_image = false;
  std::string background_image;  // full path
  bool border = true;
  int border_width = 1;
  uint32_t border_color = 0xFFFFFF;
  const NavigationSetup* navigation = nullptr;  // required
};

// Prepares `ctx` for a build of `workspace` with its pictures in gallery order.
// Requires: image.navigation set.
Status PrepareBuildContext(Workspace& workspace, const ImagePageValues& image,
                           const EffectSettings& effects, BuildContext& ctx);

}  // namespace tamo
