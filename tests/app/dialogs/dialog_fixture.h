// What the dialog tests share: a private folder with pictures made by ImageMagick, a document,
// and waiting for a modal dialog that a blocking call has opened.
#pragma once

#include <QApplication>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "document/storage/gallery_document.h"

namespace tamo::test {

// The widget of class T named `name` among the modal and top-level widgets, once it is visible
// (null after `timeout_ms`). Events are processed while waiting.
QWidget* WaitForWindow(const QString& name, int timeout_ms = 20000);
template <class T>
T* WaitFor(const QString& name, int timeout_ms = 20000) {
  return qobject_cast<T*>(WaitForWindow(name, timeout_ms));
}

// Runs `steps` from the event loop of the modal call that follows, then closes what they
// left open.
void WhenShown(std::function<void()> steps);

// Runs `steps` with the visible window named `name` as soon as one shows (from the event loop
// that is running then: a modal dialog's own), then rejects it if it is still up. Gives up
// after `timeout_ms`.
void OnWindow(const QString& name, std::function<void(QWidget*)> steps, int timeout_ms = 20000);

// Closes every modal dialog still open (a failed step must not leave the call hanging).
void CloseModals();

// Writes a picture of `size` ("64x48") with ImageMagick; false when that fails.
bool MakePicture(const std::string& path, const std::string& size = "64x48");
// Writes a text file.
void WriteText(const std::string& path, const std::string& text);

class DialogFixture {
 public:
  DialogFixture();
  bool ok() const { return dir_.isValid() && doc_ != nullptr; }
  std::string dir() const { return dir_.path().toStdString(); }
  std::string Path(const std::string& relative) const { return dir() + "/" + relative; }
  GalleryDocument& doc() { return *doc_; }
  PictureList& list() { return doc_->workspace().pictures(); }
  // The pictures' paths in gallery order.
  std::vector<std::string> Paths();

 private:
  QTemporaryDir dir_;
  std::unique_ptr<GalleryDocument> doc_;
};

}  // namespace tamo::test
