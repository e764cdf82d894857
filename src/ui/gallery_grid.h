// The gallery grid ("Gallery editor"): one index page of the picture list as a mock-up, laid out
// the way the gallery type lays the page out, with the page navigator along its right edge. The
// user selects pictures (clicks, Ctrl, Shift, rubber band, keys), moves them by drag and drop
// across pages, rotates, removes, sorts and previews them, and picks background colours. The
// thumbnails come from the pictures' stored previews through the render thread; the frame types
// show the current picture large, decoded by the large-picture thread. The grid changes the
// picture list only through its operations, under its lock. A widget of the user interface
// thread.
#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <atomic>
#include <memory>
#include <vector>

#include "ui/rules/gallery_geometry.h"
#include "ui/rules/gallery_selection.h"

namespace tamo {

class GalleryDocument;
class GridRenderThread;
class LargePictureThread;
class PageNavigator;
class PictureList;
struct RenderedCell;

class GalleryGrid : public QWidget {
  Q_OBJECT

 public:
  explicit GalleryGrid(GalleryDocument& doc, QWidget* parent = nullptr);
  ~GalleryGrid() override;

  // Rows, columns, gallery type and thumbnail area of the page; re-bases the page start.
  void SetGrid(int rows, int columns, int gallery_type, ThumbnailArea area);
  // The table background colour (0x00BBGGRR).
  void SetTableColor(uint32_t color);
  // The frame types' picture frame: a colour, or a tiled image when `use_image`.
  void SetFrameBackground(QColor color, bool use_image, QImage image);
  // Cell frames around the thumbnails (on by default).
  void SetFrames(bool frames);

  // The picture list changed (pictures added, removed, reordered by others): re-reads it.
  void Refresh();
  // Picture `index` has a new preview.
  void PictureUpdated(int index);
  // Shows the page of `index` and makes it the only selection.
  void ShowPicture(int index);
  void SelectAll();
  void SelectNone();
  void DeleteSelected();
  void RotateSelected();
  // Keys forwarded from the main window.
  void HandleKey(QKeyEvent* event);
  // "View Original": the preview window on the current picture.
  void OpenPreview();
  // Cancels a drag or rubber band: nothing moves.
  void CancelDrag();

  const GridSelection& selection() const { return sel_; }
  const GridGeometry& geometry() const { return geom_; }
  int current() const { return sel_.current(); }
  PageNavigator* navigator() const { return navigator_; }
  bool dragging() const { return drag_ == Drag::kDragging; }
  uint32_t generation() const { return generation_.load(); }
  // The cell's thumbnail and the picture it shows (-1: none), for tests.
  QImage CellImage(int cell) const;
  int CellPicture(int cell) const;
  // The frame types' large picture (null until decoded).
  const QImage& large_picture() const { return large_; }
  // Where the large picture is drawn inside the picture frame (empty without one).
  QRect LargePictureTarget() const;
  // The grid's rectangle without the navigator strip.
  QRect GridArea() const;
  // The context menu last built (for tests); null before the first.
  QMenu* last_menu() const { return menu_; }

 signals:
  void currentPictureChanged(int index);
  void workspaceChanged();
  // The manual order replaced the sort order: the sort marks are cleared.
  void sortMarksCleared();
  void sortStateChanged(int key, bool forward);
  // The picture loader's visible range and current picture.
  void viewChanged(int first, int last, int current);
  void openThumbnailSheet();
  void openImageSheet();
  void addPicturesRequested();
  void tableColorRequested();
  void frameColorRequested();
  void frameImageRequested();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  enum class Drag { kIdle, kArmed, kDragging, kBand };
  struct Cell {
    QImage image;
    QString name;
    int picture = -1;
    int preview_width = 0, preview_height = 0;
  };
  struct DragWindow {
    std::unique_ptr<QLabel> window;
    QPoint offset;  // from the pointer to the window's top left
  };

  void Relayout();
  // Every cell drawn again: a new generation and one render request per picture.
  void RedrawAll();
  void AcceptRendered(RenderedCell rendered);
  void AcceptLarge(QImage image, int request);
  // After the selection or page changed: redraw, tell the main window, the loader and the
  // navigator; `old_page` and `old_current` are the state before.
  void AfterChange(int old_page, int old_current);
  void RequestLarge();
  void ShowNavigatorPage(int page_start, bool reset_selection);
  int PictureAt(QPoint pos) const;
  QRect CellRectForBand(int cell) const;
  void StartDrag();
  void MoveDrag(QPoint pos);
  void Drop(QPoint pos, Qt::KeyboardModifiers modifiers);
  void FinishBand(QPoint pos, bool ctrl);
  void HideDragWindows();
  void Sort(int key, bool forward);
  void ShowPictureMenu(QPoint global);
  void ShowSpaceMenu(QPoint pos, QPoint global);
  bool InPictureFrame(QPoint pos) const;
  QRect LargePictureRect() const;

  void PaintGrid(QPainter& p);

  GalleryDocument& doc_;
  PictureList& list_;
  GridSelection sel_;
  int gallery_type_ = 0;
  ThumbnailArea area_;
  bool frames_ = true;
  uint32_t table_color_;
  QColor frame_color_ = Qt::white;
  bool use_frame_image_ = false;
  QImage frame_image_;
  QImage large_;
  int large_request_ = 0;
  GridGeometry geom_;
  std::vector<Cell> cells_;
  std::atomic<uint32_t> generation_{0};
  PageNavigator* navigator_ = nullptr;
  QPointer<QMenu> menu_;

  Drag drag_ = Drag::kIdle;
  QPoint press_pos_;
  QElapsedTimer press_time_;
  int press_index_ = -1;
  QRect band_;
  std::vector<int> band_base_;
  std::vector<DragWindow> drag_windows_;

  std::unique_ptr<GridRenderThread> render_;
  std::unique_ptr<LargePictureThread> large_thread_;
};

}  // namespace tamo
