// Small previews of picture files for the dialogs: a file decoded with the program's own
// decoders and scaled down to fit a box, as a QImage. QImage is reentrant, so any thread may
// call these (the dialogs' preview threads do); none touches a widget.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <string>

#include "imaging/image_buffer.h"

namespace tamo {

struct FittedPicture {
  QImage image;   // empty on failure
  int width = 0;  // the picture's own size (0 when it could not be read)
  int height = 0;
  QString error;  // why it failed
};

// How the picture is fitted into the box.
enum class FitRule {
  kEvenSides,  // the sizes rule of the resize steps, never enlarging, both sides even
  kAspect,     // only pictures larger than the box shrink, keeping their aspect ratio
};

// Decodes `path` upright and in sRGB, and fits it into `box` (logical pixels), drawn for
// `device_pixel_ratio`. The size is the upright picture's.
FittedPicture LoadFittedPicture(const std::string& path, QSize box, FitRule rule,
                                qreal device_pixel_ratio = 1.0);

// The pixels of `buffer` (bottom-up blue-green-red-alpha) as a top-down ARGB32 image.
QImage ToQImage(const ImageBuffer& buffer);

}  // namespace tamo
