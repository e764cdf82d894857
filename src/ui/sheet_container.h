// The thin sheets that host the thumbnail settings page ("Editor Sheet") and the image settings
// page ("Image Sheet"): the page sits at (0, 5) with its own size, follows the sheet's enabled
// state, and is told when the sheet is hidden so that it stops its preview work. SheetGeometry
// places any of the three sheets in the main window. Widgets of the user interface thread.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

namespace tamo {

class SheetContainer : public QWidget {
  Q_OBJECT

 public:
  SheetContainer(const QString& title, QWidget* parent = nullptr);

  // Takes `page` as the hosted page (reparented to the sheet) and shows it.
  void SetPage(QWidget* page);
  QWidget* page() const { return page_; }

 signals:
  // The sheet was hidden: its page should stop its preview work.
  void sheetHidden();

 protected:
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QPointer<QWidget> page_;
};

// The sheet's place in a main window's client area of `client` size.
QRect SheetGeometry(QSize client, const QWidget* main_window);

}  // namespace tamo
