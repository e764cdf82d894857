// The last step of a build: the copy list (navigation buttons, background images, the spacer
// image, the autorun viewer) is copied into the output, GIF buttons recoloured. Build thread.
#pragma once

#include <atomic>

#include "generator/driver/overwrite_gate.h"
#include "generator/pages/build_context.h"

namespace tamo {

// Copies every entry of ctx.copy_list in order; an entry that cannot be copied is skipped.
void CopyExtraFiles(const BuildContext& ctx, OverwriteGate& gate, std::atomic<int>* copied);

}  // namespace tamo
