#include "editors/overlay/overlay_font.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tamo {

QFont FontFromDescription(const FontDescription& d) {
  QFont font;
  const size_t n = strnlen(d.face, sizeof d.face);
  if (n > 0) font.setFamily(QString::fromUtf8(d.face, static_cast<qsizetype>(n)));
  // A negative height is the character height in pixels; a positive one includes the internal
  // leading, which the pixel size approximates well enough for choosing.
  const int pixels = std::abs(d.height);
  font.setPixelSize(pixels > 0 ? pixels : 19);
  font.setWeight(static_cast<QFont::Weight>(std::clamp(d.weight > 0 ? d.weight : 400, 1, 1000)));
  font.setItalic(d.italic != 0);
  font.setUnderline(d.underline != 0);
  font.setStrikeOut(d.strike_out != 0);
  return font;
}

FontDescription DescriptionFromFont(const QFont& font, const FontDescription& base) {
  FontDescription d = base;
  int pixels = font.pixelSize();
  if (pixels <= 0) pixels = static_cast<int>(font.pointSizeF() * 96.0 / 72.0 + 0.5);
  d.height = -std::max(1, pixels);
  d.width = 0;
  d.weight = font.weight();
  d.italic = font.italic() ? 1 : 0;
  d.underline = font.underline() ? 1 : 0;
  d.strike_out = font.strikeOut() ? 1 : 0;
  std::memset(d.face, 0, sizeof d.face);
  const QByteArray face = font.family().toUtf8();
  // Cut at a character boundary so the stored face stays valid UTF-8.
  qsizetype n = std::min<qsizetype>(face.size(), sizeof d.face - 1);
  while (n > 0 && n < face.size() && (static_cast<uint8_t>(face[n]) & 0xC0) == 0x80) --n;
  std::memcpy(d.face, face.constData(), static_cast<size_t>(n));
  return d;
}

}  // namespace tamo
