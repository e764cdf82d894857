// The stored font description of an overlay text and the QFont the font chooser works with:
// pixel height, weight, italic, underline, strike-out and face travel both ways; the other
// bytes of the description (character set, precisions, pitch and family) are kept as stored.
#pragma once

#include <QFont>

#include "imaging/overlay/overlay_object.h"

namespace tamo {

QFont FontFromDescription(const FontDescription& description);
// `base` supplies the bytes a QFont does not carry; quality is left to the caller.
FontDescription DescriptionFromFont(const QFont& font, const FontDescription& base);

}  // namespace tamo
