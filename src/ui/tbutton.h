// The program's own button: drawn from five state images (normal, pressed, hot, disabled and
// disabled while selected), with a hand cursor and hover tracking, working as a push button, a
// toggle or a member of a radio group. It reports `released` after every button-up (for an
// observer) and then `activated` with its command id. Keyboard: Space (and Return for push
// buttons) acts like a click while it has the focus; an '&' in its text gives an Alt shortcut.
// A widget of the user interface thread.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QShortcut>
#include <QString>
#include <QWidget>
#include <array>
#include <memory>

#include "ui/button_images.h"
#include "ui/rules/button_logic.h"

namespace tamo {

class TButton : public QWidget {
  Q_OBJECT

 public:
  // A dialog button showing `text` in the widget's font, sized to its text.
  TButton(const QString& text, int command_id, ButtonKind kind, QWidget* parent = nullptr);
  // An image button: its size is the first image's, scaled by (sx, sy) unless they are 1 or
  // `no_scaling` is set; images[4] (disabled while selected) may be null.
  TButton(const std::array<QImage, 5>& images, int command_id, ButtonKind kind, double sx,
          double sy, bool no_scaling, QWidget* parent = nullptr);
  // A button drawn by `painter` at `size` (logical pixels) for any device pixel ratio.
  TButton(ButtonPainter painter, QSize size, int command_id, ButtonKind kind,
          QWidget* parent = nullptr);

  int command_id() const { return command_id_; }
  ButtonKind kind() const { return logic_.kind(); }
  ButtonVisual visual() const { return logic_.visual(); }
  bool pressed() const { return logic_.pressed(); }
  // The checked flag (toggles).
  bool IsChecked() const { return logic_.checked(); }

  // Replaces the text (dialog buttons) and redraws.
  void SetText(const QString& text);
  QString text() const { return text_; }
  // Tooltip text; also the accessible description (and the name of a button without text).
  void SetTip(const QString& tip);
  // Replaces one state image (image buttons: scaled as at creation) and redraws.
  void SetStateImage(ButtonVisual state, const QImage& image);
  // Replaces the whole drawing, e.g. a Build button turning into its abort look.
  void SetPainter(ButtonPainter painter);
  // Draws the state images again (after what the painter draws has changed).
  void Redraw() { Invalidate(); }
  // Does what a click does: the notification of push and toggle buttons, selection of a radio
  // member. Nothing while disabled.
  void Click();
  // Links the button into a radio group; one without a previous member starts selected.
  void SetGroup(TButton* previous, TButton* next);
  // Toggles only: checked, pressed and the look all become `checked`.
  void SetChecked(bool checked);
  // Push: shows pressed; radio: selects this member and clears the others; toggle: checked.
  void Select();

  QSize sizeHint() const override;

 signals:
  // After every button-up on the button, before `activated`.
  void released(TButton* button);
  // The button's notification.
  void activated(int command_id, TButton* button);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Init(int command_id);
  void Apply(const ButtonEffect& effect);
  void ClearGroup();
  void UpdateCursor();
  void Invalidate();
  void UpdateMnemonic();
  const QPixmap& Image(ButtonVisual state);

  ButtonLogic logic_;
  int command_id_ = 0;
  QString text_;
  QString tip_;
  ButtonPainter painter_;
  std::array<QImage, 5> images_;  // image buttons' sources
  std::array<QPixmap, 5> cache_;
  qreal cache_dpr_ = 0;
  QSize cache_size_;
  QPointer<TButton> previous_;
  QPointer<TButton> next_;
  std::unique_ptr<QShortcut> shortcut_;
  bool key_held_ = false;
};

}  // namespace tamo
