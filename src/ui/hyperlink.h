// A text drawn as a link: underlined, in the link colour (#0000FF by default), aligned left,
// centred or right. A click (button down and up on it), or Space or Return while it has the
// focus, either emits `activated` when the owner asked for that, or opens the target (its own
// text when the target is empty) in the desktop's default program. A widget of the user
// interface thread.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace tamo {

class Hyperlink : public QWidget {
  Q_OBJECT

 public:
  Hyperlink(const QString& text, const QString& target, QWidget* parent = nullptr);

  void SetText(const QString& text);
  QString text() const { return text_; }
  // Up to 259 characters; empty: the text itself.
  void SetTarget(const QString& target);
  QString target() const { return target_; }
  void SetLinkColor(const QColor& color);
  void SetAlignment(Qt::Alignment alignment);
  // The owner handles clicks: `activated` is emitted and nothing is opened.
  void SetNotifyOwner(bool notify);
  void SetTip(const QString& tip);

  // Does what a click does.
  void Click() { Activate(); }

  QSize sizeHint() const override;

 signals:
  void activated();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Activate();
  QFont LinkFont() const;

  QString text_;
  QString target_;
  QColor color_{0x00, 0x00, 0xFF};
  Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
  bool notify_owner_ = false;
  bool pressed_ = false;
};

}  // namespace tamo
