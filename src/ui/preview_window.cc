/*
 * Shows one picture at a time in a top-level window whose shape follows the picture. ShowFile()
 * decodes a file and hands it to ShowPixels(), which stores the picture, fits the window and then
 * writes the title. User resizes arrive through resizeEvent(), which works out the dragged edge
 * and corrects the size through SizingRect(); fitting_ and last_geometry_ keep the program's own
 * resizes apart from those. Painting and the zoom are both worked out afresh from the picture and
 * the current client size. Closing empties the window and lets go of the shared pointer, so that
 * the next Open() builds a new one.
 */
#include "ui/preview_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTransform>

#include "imaging/decode/image_loader.h"
#include "ui/large_picture_thread.h"

namespace tamo {

namespace {

// The one preview window of the program.
QPointer<PreviewWindow>& OpenWindow() {
  // A QPointer turns null by itself when the widget is destroyed, so it cannot dangle after a
  // deletion that bypasses closeEvent().
  static QPointer<PreviewWindow> window;
  return window;
}

}  // namespace

PreviewWindow* PreviewWindow::Open(int width, int height) {
  QPointer<PreviewWindow>& open = OpenWindow();
  // The size counts only for a new window; one that is already open keeps its own.
  if (!open) open = new PreviewWindow(width, height);
  open->show();
  open->raise();
  return open;
}

PreviewWindow* PreviewWindow::Current() { return OpenWindow(); }

PreviewWindow::PreviewWindow(int width, int height) : QWidget(nullptr, Qt::Window) {
  // Closing deletes the object, so callers must not hold on to the raw pointer from Open() past
  // the closed() signal.
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName("tamo_preview");
  setWindowTitle("image preview");
  setAccessibleName("image preview");
  resize(width, height);
}

QSize PreviewWindow::ScreenRoom() const {
  const QScreen* s = screen();
  if (!s) return QSize(4096, 4096);
  const QRect avail = s->availableGeometry();
  // The title bar and borders count against the screen but not against the client area. They are
  // taken as zero while the frame and client rectangles are still equal. With 1920 x 1040
  // available, borders of 8 and a title bar of 31, the room is 1904 x 1001.
  const QMargins frame = frameGeometry().isValid() && frameGeometry() != geometry()
                             ? QMargins(geometry().left() - frameGeometry().left(),
                                        geometry().top() - frameGeometry().top(),
                                        frameGeometry().right() - geometry().right(),
                                        frameGeometry().bottom() - geometry().bottom())
                             : QMargins();
  return QSize(std::max(avail.width() - frame.left() - frame.right(), 1),
               std::max(avail.height() - frame.top() - frame.bottom(), 1));
}

void PreviewWindow::ShowFile(const std::string& path, int quarter_turns,
                             const PhotoOptions& photo) {
  int width = 0, height = 0;
  const int sized = LoadImageFile(path, {}, &width, &height);
  // Either separator ends the folder part, and a path without one is used whole as the name.
  const size_t cut = path.find_last_of("/\\");
  const QString name =
      QString::fromStdString(cut == std::string::npos ? path : path.substr(cut + 1));
  if (sized != kLoadOk || width <= 0 || height <= 0) {
    QImage black(600, 400, QImage::Format_RGB32);
    black.fill(Qt::black);
    ShowPixels(black, name);
    return;
  }
  QImage image = DecodePictureImage(path, quarter_turns, 0, 0, photo);
  if (image.isNull()) {
    // The size was readable but the decode failed: with no picture, paintEvent() fills the client
    // area white, and the window keeps its size.
    picture_ = QImage();
    name_.clear();
    setWindowTitle("image preview");
    update();
    return;
  }
  ShowPixels(image, name);
}

void PreviewWindow::ShowPixels(const QImage& image, const QString& name) {
  // A deep copy, because a QImage can wrap a buffer that belongs to the caller and may go away
  // before the next paint.
  picture_ = image.copy();
  name_ = name.left(255);
  // The fit comes before the title, since the zoom in the title is computed from the window's
  // size.
  FitToPicture();
  UpdateTitle();
  update();
}

void PreviewWindow::FitToPicture() {
  if (picture_.isNull()) return;
  // The current client height, the width of the whole screen.
  const QSize room = ScreenRoom();
  const BoxSize fit = PreviewDisplaySize(picture_.width(), picture_.height(), room.width(),
                                         std::min(std::max(height(), 1), room.height()));
  // While this is set, resizeEvent() accepts the size as it is instead of treating it as an edge
  // drag.
  fitting_ = true;
  if (isMinimized()) showNormal();
  resize(fit.width, fit.height);
  fitting_ = false;
  last_geometry_ = geometry();
}

int PreviewWindow::zoom() const {
  if (picture_.isNull()) return 0;
  // The zoom compares the picture's drawn width, not the window's, with its real width, so black
  // bars do not count.
  const BoxSize shown = PreviewDisplaySize(picture_.width(), picture_.height(), width(), height());
  return PreviewZoom(shown.width, picture_.width());
}

void PreviewWindow::UpdateTitle() {
  if (picture_.isNull()) {
    setWindowTitle("image preview");
    return;
  }
  setWindowTitle(QString::fromStdString(
      PreviewTitle(name_.toStdString(), picture_.width(), picture_.height(), zoom())));
}

QRect PreviewWindow::SizingRect(ResizeEdge edge, const QRect& proposed) const {
  if (picture_.isNull()) return proposed;
  const QScreen* s = screen();
  const QRect avail = s ? s->availableGeometry() : QRect(0, 0, 4096, 4096);
  // Room up to the screen's right and bottom edges from the fixed corner.
  const bool moves_left =
      edge == ResizeEdge::kLeft || edge == ResizeEdge::kTopLeft || edge == ResizeEdge::kBottomLeft;
  const bool moves_top =
      edge == ResizeEdge::kTop || edge == ResizeEdge::kTopLeft || edge == ResizeEdge::kTopRight;
  // QRect's right() and bottom() are the last pixel inside, hence the + 1. A left-edge drag to
  // left 100 and width 400 has right 499, so with the screen starting at 0 it may grow to 500.
  const int max_w =
      moves_left ? proposed.right() - avail.left() + 1 : avail.right() - proposed.left() + 1;
  const int max_h =
      moves_top ? proposed.bottom() - avail.top() + 1 : avail.bottom() - proposed.top() + 1;
  const BoxSize size = ResizePreviewClient(edge, proposed.width(), proposed.height(),
                                           picture_.width(), picture_.height(), max_w, max_h);
  QRect r = proposed;
  if (moves_left) {
    // setLeft() holds the right edge still, whereas setWidth() holds the left one. With right at
    // 499 and an allowed width of 300, the left edge goes to 200.
    r.setLeft(proposed.right() - size.width + 1);
  } else {
    r.setWidth(size.width);
  }
  if (moves_top) {
    r.setTop(proposed.bottom() - size.height + 1);
  } else {
    r.setHeight(size.height);
  }
  return r;
}

void PreviewWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Only a resize from the window system is the user's drag; the program's own resizes stand.
  if (event->spontaneous() && !fitting_ && !picture_.isNull() && !isMaximized() &&
      last_geometry_.isValid() && geometry() != last_geometry_) {
    // Which edges moved tells which rule applies.
    const QRect g = geometry();
    const bool left = g.left() != last_geometry_.left();
    const bool top = g.top() != last_geometry_.top();
    const bool width_changed = g.width() != last_geometry_.width();
    const bool height_changed = g.height() != last_geometry_.height();
    ResizeEdge edge;
    if (width_changed && height_changed) {
      edge = left ? (top ? ResizeEdge::kTopLeft : ResizeEdge::kBottomLeft)
                  : (top ? ResizeEdge::kTopRight : ResizeEdge::kBottomRight);
    } else if (width_changed) {
      edge = left ? ResizeEdge::kLeft : ResizeEdge::kRight;
    } else {
      edge = top ? ResizeEdge::kTop : ResizeEdge::kBottom;
    }
    const QRect wanted = SizingRect(edge, g);
    if (wanted != g) {
      fitting_ = true;
      setGeometry(wanted);
      fitting_ = false;
    }
  }
  // Recorded after resizes that were left alone too, so the next one is compared with the latest
  // geometry.
  last_geometry_ = geometry();
  UpdateTitle();
}

void PreviewWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Leaving the maximized or minimized state fits the window again; while maximized it keeps the
  // full size and the picture gets bars.
  if (event->type() == QEvent::WindowStateChange && !isMaximized() && !isMinimized()) {
    FitToPicture();
    UpdateTitle();
  }
}

void PreviewWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (picture_.isNull()) {
    p.fillRect(rect(), Qt::white);
    return;
  }
  // The whole area is blackened first, and what the picture leaves uncovered forms the bars: an
  // 800 x 500 fit in an 800 x 600 client leaves 50 pixels above and below.
  p.fillRect(rect(), Qt::black);
  const BoxSize fit = PreviewDisplaySize(picture_.width(), picture_.height(), width(), height());
  const QRect target((width() - fit.width) / 2, (height() - fit.height) / 2, fit.width, fit.height);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  p.drawImage(target, picture_);
}

void PreviewWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void PreviewWindow::closeEvent(QCloseEvent* event) {
  picture_ = QImage();
  name_.clear();
  // The deletion asked for by WA_DeleteOnClose happens later, so the pointer is cleared by hand
  // before the signal. Otherwise a handler of closed() that calls Open() would get this dying
  // window back.
  if (OpenWindow() == this) OpenWindow() = nullptr;
  emit closed();
  event->accept();
}

}  // namespace tamo
