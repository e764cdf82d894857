/*
 * Keeps a single preview window that decodes its picture on a PreviewWorker thread. ShowFile sends
 * a request sized to the screen, the worker's callback queues the result to the user interface
 * thread, and Show puts it up if no newer request was made. A new window stays hidden until its
 * first picture has been decoded.
 */
#include "app/dialogs/picture_window.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include "app/dialogs/dialog_kit.h"
#include "app/dialogs/preview_worker.h"

namespace tamo {
namespace {

// The one window; it deletes itself when closed.
QPointer<PictureWindow>& OpenWindow() {
  static QPointer<PictureWindow> window;
  return window;
}

}  // namespace

PictureWindow* PictureWindow::Open() {
  QPointer<PictureWindow>& window = OpenWindow();
  if (!window) window = new PictureWindow;
  return window;
}

PictureWindow* PictureWindow::Current() { return OpenWindow(); }

PictureWindow::PictureWindow() {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("pictureWindow"));
  setWindowTitle(QStringLiteral("image preview"));
  setAlignment(Qt::AlignCenter);
  setStyleSheet(QStringLiteral("background: black"));
  resize(600, 400);
  worker_ = std::make_unique<PreviewWorker>([this](uint64_t request, FittedPicture picture) {
    // Runs on the worker's thread, so it touches no widget and only queues the call to Show.
    QMetaObject::invokeMethod(
        this, [this, request, picture = std::move(picture)] { Show(request, picture); },
        Qt::QueuedConnection);
  });
}

// Stops and joins the worker while the window is still whole, because the callback uses it as the
// target of the queued call. Calls already queued are discarded by Qt together with their
// receiver.
PictureWindow::~PictureWindow() { worker_.reset(); }

void PictureWindow::ShowFile(const std::string& path) {
  path_ = path;
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  // Three quarters of the free screen area: 1920 x 1080 gives a box of 1440 x 810.
  const QSize area = screen ? screen->availableSize() * 3 / 4 : QSize(1024, 768);
  worker_->Request(path, area, FitRule::kAspect, devicePixelRatioF());
}

void PictureWindow::Show(uint64_t request, const FittedPicture& picture) {
  // A result may be overtaken while it sits in the event queue. Dropping it here also keeps the
  // picture in step with path_, which belongs to the newest request.
  if (request != worker_->latest()) return;
  if (picture.image.isNull()) {
    picture_size_ = QSize();
    emit failed(FromUtf8(path_));
    // A window that was never shown will not be closed by the user, so WA_DeleteOnClose would not
    // remove it.
    if (!isVisible()) deleteLater();
    return;
  }
  picture_size_ = QSize(picture.width, picture.height);
  setPixmap(QPixmap::fromImage(picture.image));
  const QSize fitted = picture.image.deviceIndependentSize().toSize();
  // Uses device-independent width: a picture 3000 wide shown 1440 wide gives 48 percent, whatever
  // the pixel ratio of the screen.
  const int zoom = picture.width > 0 ? fitted.width() * 100 / picture.width : 100;
  setWindowTitle(QStringLiteral("Tamo Preview - %1 (%2x%3), zoom %4%")
                     .arg(QFileInfo(FromUtf8(path_)).fileName())
                     .arg(picture.width)
                     .arg(picture.height)
                     .arg(zoom));
  resize(fitted);
  show();
  raise();
  emit shown();
}

void PictureWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QLabel::keyPressEvent(event);
}

}  // namespace tamo
