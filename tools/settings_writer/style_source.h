// Style sources: text files of "KEY=VALUE" lines (the settings key table's names; "#" starts
// a comment) applied over the factory settings. The extra key "buttons=SET" takes the eight
// buttons of both navigation set-ups from the installation's button set SET.
#pragma once

#include <string>

#include "document/storage/gallery_document.h"
#include "platform/result.h"

namespace tamo::tools {

// Applies the lines of `text`; the first bad line fails, naming its number.
Status ApplyStyleSource(GalleryDocument& doc, const std::string& text);

}  // namespace tamo::tools
