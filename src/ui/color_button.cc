/*
 * Shows a colour as a swatch on a push button and lets the user change it in a window-modal
 * chooser. The painter reads color_ whenever it draws, so a new colour appears after Redraw. A
 * click leads to OpenChooser, and the closing of the chooser to ChooserFinished, which stores the
 * result and emits colorChosen. The chooser is created on the first click and reused afterwards.
 */
#include "ui/color_button.h"

#include <QFontMetrics>
#include <QPainter>

#include "ui/app_colors.h"
#include "ui/button_images.h"
#include "ui/color_chooser.h"
#include "ui/tbutton.h"

namespace tamo {

namespace {

// 20 x 20 dialog units of `font`: a unit is a quarter of the average character width across and
// an eighth of the character height down.
QSize SwatchButtonSize(const QFont& font) {
  const QFontMetrics fm(font);
  // Multiplying before dividing delays the rounding: an average width of 7 and a height of 16 give
  // 35 x 40, while 7 / 4 first would give only 20 across. Small fonts still get 16 pixels.
  return {std::max(16, 20 * fm.averageCharWidth() / 4), std::max(16, 20 * fm.height() / 8)};
}

}  // namespace

ColorButton::ColorButton(uint32_t color, const QString& title, QWidget* parent)
    : QWidget(parent), color_(color), title_(title) {
  auto painter = [this](ButtonVisual state, QSize size, qreal dpr) {
    QImage image = RenderTextButtonImage(state, size, dpr, QString(), font());
    QPainter p(&image);
    const bool disabled =
        state == ButtonVisual::kDisabled || state == ButtonVisual::kDisabledSelected;
    const int shift = state == ButtonVisual::kPressed ? 1 : 0;
    const QRect swatch = QRect(QPoint(0, 0), size).adjusted(5, 5, -5, -5).translated(shift, shift);
    QColor c = ColorFromRef(color_);
    if (disabled) {
      // Greyed towards the panel so that a disabled swatch reads as inactive.
      const int grey = qGray(c.rgb());
      c = QColor((grey + kPanelColor.red()) / 2, (grey + kPanelColor.green()) / 2,
                 (grey + kPanelColor.blue()) / 2);
    }
    p.fillRect(swatch, c);
    p.setPen(disabled ? kEmbossColor : QColor(Qt::black));
    p.drawRect(swatch.adjusted(0, 0, -1, -1));
    return image;
  };
  button_ =
      std::make_unique<TButton>(painter, SwatchButtonSize(font()), 0, ButtonKind::kPush, this);
  button_->setAccessibleName(title);
  resize(button_->size());
  setFixedSize(button_->size());
  connect(button_.get(), &TButton::activated, this, [this] { OpenChooser(); });
}

ColorButton::~ColorButton() = default;

void ColorButton::SetColor(uint32_t color) {
  // Only the three colour bytes are kept: 0xFF336699 is stored as 0x336699.
  color_ = color & 0xFFFFFF;
  button_->Redraw();
}

void ColorButton::SetTip(const QString& tip) { button_->SetTip(tip); }

ColorChooser* ColorButton::chooser() const {
  return chooser_ && chooser_->isVisible() ? chooser_.get() : nullptr;
}

void ColorButton::OpenChooser() {
  // chooser() is null for a hidden chooser, so only a visible one stops here; a hidden one is
  // reused below.
  if (chooser()) return;
  if (!chooser_) {
    chooser_ = std::make_unique<ColorChooser>(color_, title_, this);
    chooser_->setWindowModality(Qt::WindowModal);
    connect(chooser_.get(), &QDialog::finished, this, &ColorButton::ChooserFinished);
  } else {
    chooser_->setCurrentColor(ColorFromRef(color_));
  }
  chooser_->open();
}

void ColorButton::ChooserFinished(int result) {
  // Set before the signal, so that a slot of colorChosen can already read last_choice_accepted.
  // After Cancel color_ keeps its old value.
  last_accepted_ = result == QDialog::Accepted;
  if (last_accepted_) color_ = RefFromColor(chooser_->currentColor());
  button_->Redraw();
  emit colorChosen(color_);
}

}  // namespace tamo
