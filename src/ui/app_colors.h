// The program's fixed colours (its factory look) and the palette its panels and dialogs share.
// For the user interface thread.
#pragma once

#include <QColor>

class QWidget;

namespace tamo {

inline const QColor kPanelColor{0xC8, 0xCA, 0xD4};    // panels, dialogs, buttons
inline const QColor kEditColor{0xE8, 0xEA, 0xF6};     // edits and lists
inline const QColor kHotFillColor{0xCD, 0xD5, 0xDE};  // hot and pressed buttons
inline const QColor kFrameShadowColor{0x40, 0x40, 0x40};
inline const QColor kFrameInnerColor{0x78, 0x88, 0x9B};
inline const QColor kEmbossColor{0x80, 0x80, 0x80};
inline const QColor kLinkColor{0x00, 0x00, 0xFF};

// Gives `widget` (and its children) the panel background, the edit background and black text.
void ApplyPanelPalette(QWidget* widget);

}  // namespace tamo
