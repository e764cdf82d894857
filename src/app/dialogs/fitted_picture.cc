#include "app/dialogs/fitted_picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "imaging/decode/image_loader.h"
#include "imaging/photo/photo_loader.h"
#include "imaging/resize/geometry.h"

namespace tamo {

QImage ToQImage(const ImageBuffer& buffer) {
  if (buffer.empty() || buffer.width() <= 0 || buffer.height() <= 0) return {};
  QImage image(buffer.width(), buffer.height(), QImage::Format_ARGB32);
  if (image.isNull()) return {};
  // ARGB32 words on a little-endian host are blue, green, red, alpha in memory: the buffer's
  // own byte order, only the rows run the other way.
  for (int y = 0; y < buffer.height(); ++y) {
    std::memcpy(image.scanLine(y), buffer.RowFromTop(y), buffer.stride());
  }
  return image;
}

FittedPicture LoadFittedPicture(const std::string& path, QSize box, FitRule rule,
                                qreal device_pixel_ratio) {
  FittedPicture out;
  const qreal dpr = device_pixel_ratio > 0 ? device_pixel_ratio : 1.0;
  const int box_w = std::max(1, static_cast<int>(std::lround(box.width() * dpr)));
  const int box_h = std::max(1, static_cast<int>(std::lround(box.height() * dpr)));
  LoadOptions options;
  options.mode = LoadMode::kOpaque;
  // A preview needs no more than the box: libjpeg may decode at a fraction of the size.
  options.jpeg_min_width = box_w;
  options.jpeg_min_height = box_h;
  LoadInfo info;
  // A file is shown as photo viewers show it: upright, in sRGB.
  PhotoOptions photo;
  photo.auto_orient = true;
  photo.convert_to_srgb = true;
  Result<ImageBuffer> decoded = LoadPhoto(path, options, photo, &info);
  if (!decoded.ok()) {
    out.error = QString::fromStdString(decoded.error().message);
    return out;
  }
  out.width = info.source_width;
  out.height = info.source_height;
  QImage image = ToQImage(*decoded);
  if (image.isNull()) {
    out.error = QStringLiteral("out of memory");
    return out;
  }
  // The fit is made in logical pixels from the picture's own size (a DCT-scaled decode gives
  // the same result as a full one); the image then holds that size at the device's ratio.
  QSize target;
  if (rule == FitRule::kEvenSides) {
    const Size s = FitSize(out.width, out.height, box.width(), box.height(), false, true);
    target = QSize(s.width, s.height);
  } else {
    target = QSize(out.width, out.height);
    if (target.width() > box.width() || target.height() > box.height()) {
      target = target.scaled(box, Qt::KeepAspectRatio);
    }
  }
  target = target.expandedTo(QSize(1, 1));
  const QSize device(std::max(1, static_cast<int>(std::lround(target.width() * dpr))),
                     std::max(1, static_cast<int>(std::lround(target.height() * dpr))));
  if (device != image.size()) {
    image = image.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  image.setDevicePixelRatio(dpr);
  out.image = std::move(image);
  return out;
}

}  // namespace tamo
