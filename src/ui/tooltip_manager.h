// The tooltips of one window: controls and rectangles of the window registered with their texts
// (at most 1,024), shown also while the window is inactive and over disabled controls, plus tips
// shown on request beside a control. Registering a control also gives it its accessible
// description. An object of the user interface thread, owned by its window.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <vector>

class QWidget;

namespace tamo {

class TooltipManager : public QObject {
  Q_OBJECT

 public:
  static constexpr size_t kMaxTips = 1024;

  explicit TooltipManager(QWidget* owner);
  ~TooltipManager() override;

  // Registers `control` (a descendant of the owner); false when the table is full.
  bool Add(QWidget* control, const QString& text);
  // Registers a rectangle in the owner's coordinates; false when the table is full.
  bool AddRect(const QRect& rect, const QString& text);
  // Replaces the text of a registered control.
  void ChangeText(QWidget* control, const QString& text);
  // Shows the control's tip 5 pixels right of and 10 below its top-left corner, or hides it.
  void Show(QWidget* control, bool show);
  // The text registered for the point `at` of the owner (controls first, by their current
  // rectangles, disabled ones included), or an empty text.
  QString TextAt(QPoint at) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Tip {
    QPointer<QWidget> control;  // null for a rectangle
    QRect rect;
    QString text;
  };

  QWidget* owner_;
  std::vector<Tip> tips_;
};

}  // namespace tamo
