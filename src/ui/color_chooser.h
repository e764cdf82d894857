// The colour chooser: the desktop colour dialog with the program's colours and title, opened on a
// settings colour (0x00BBGGRR). Its custom colours are the dialog's own table, kept for the whole
// run, and its screen picker samples the pixel under the pointer while the button is held. For
// the user interface thread.
#pragma once

#include <QColor>
#include <QString>
#include <cstdint>
#include <memory>

class QColorDialog;
class QWidget;

namespace tamo {

QColor ColorFromRef(uint32_t color_ref);
uint32_t RefFromColor(const QColor& color);

// A chooser owned by the caller, child of `owner`, set to `initial` and titled `title`. Open it
// with open() and read currentColor() when it finishes accepted.
std::unique_ptr<QColorDialog> MakeColorChooser(QWidget* owner, uint32_t initial,
                                               const QString& title);

}  // namespace tamo
