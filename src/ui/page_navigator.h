// The page navigator bar ("Navigator bar") along the gallery grid's right edge: "Page %d/%d",
// a column of numbered page buttons and the up and down arrows. Clicking steps or jumps and
// resets the grid's selection to the first picture of the page; during a drag of pictures the
// grid reports the pointer through DragHover, which switches the page under a page button (the
// selection stays for the drop) and steps every 200 ms while it rests on an arrow. A widget of
// the user interface thread.
#pragma once

#include <QTimer>
#include <QWidget>

#include "ui/rules/page_navigator_model.h"

namespace tamo {

class PageNavigator : public QWidget {
  Q_OBJECT

 public:
  explicit PageNavigator(QWidget* parent = nullptr);

  // The grid's size, N or page start changed.
  void Relayout(int per_page, int page_start, int count);
  // The number of pictures changed.
  void Refresh(int count);
  // The grid shows another page (its keys turned it).
  void FollowPageStart(int page_start);
  // The pointer during a drag, in this bar's coordinates; true when the page changed.
  bool DragHover(QPoint pos);
  // The drag ended: the stepping stops and the arrows go back to their states.
  void EndDragHover();

  const PageNavigatorModel& model() const { return model_; }
  bool stepping() const { return step_timer_.isActive(); }

 signals:
  // The bar chose the page at `page_start`; `reset_selection` after a click, not during a drag.
  void pageChosen(int page_start, bool reset_selection);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  enum class Press { kNone, kUp, kDown, kPage };
  void Step(bool down, bool reset_selection);
  void Announce(bool reset_selection);
  int Spacing() const;

  PageNavigatorModel model_;
  int per_page_ = 12;
  int page_start_ = 0;
  int count_ = 0;
  Press press_ = Press::kNone;
  QTimer step_timer_;
  bool step_down_ = false;
};

}  // namespace tamo
