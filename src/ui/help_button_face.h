// The look the editor sheets share: the panel palette and the face of the bitmap help button
// (a question mark in a ring), painted for any size and device pixel ratio. For the user
// interface thread.
#pragma once

#include <QImage>
#include <QSize>

#include "ui/rules/button_logic.h"

class QWidget;

namespace tamo {

// The panel background, edit background and black text of ApplyPanelPalette.
void ApplySheetPalette(QWidget* widget);

QImage PaintHelpButtonFace(ButtonVisual state, QSize size, qreal dpr);

}  // namespace tamo
