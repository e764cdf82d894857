// The state images of the program's buttons, drawn for a given size and device pixel ratio: the
// framed text button of dialogs, stretched owner images, and the folder picture of the browse
// button. For the user interface thread.
#pragma once

#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>
#include <functional>

#include "ui/rules/button_logic.h"

namespace tamo {

// Draws the image of one visual state at `size` (logical pixels) for `dpr`.
using ButtonPainter = std::function<QImage(ButtonVisual state, QSize size, qreal dpr)>;

// The dialog button look: filled, framed, `text` centred on one line (an '&' underlines the next
// letter), embossed when disabled.
QImage RenderTextButtonImage(ButtonVisual state, QSize size, qreal dpr, const QString& text,
                             const QFont& font);

// `images[state]` stretched to `size` (image 4 absent: image 3; image 3 absent: image 0).
QImage RenderOwnerImage(const QImage* images, ButtonVisual state, QSize size, qreal dpr);

// A folder drawn on the button look, for "select a folder" buttons.
QImage RenderFolderButtonImage(ButtonVisual state, QSize size, qreal dpr);

}  // namespace tamo
