/*
 * Holds a folder edit and a browse button, and paints build progress over the edit. The public
 * progress calls go through Post, which brings them to the widget's own thread, where DoBegin,
 * DoProgress and DoEnd touch the child widgets. DoBegin copies the edit's look into an overlay,
 * DoProgress inverts a further strip of that picture, and DoEnd hides the overlay. Progress and
 * end steps outside a begun run are dropped.
 */
#include "ui/output_folder_bar.h"

#include <QLineEdit>
#include <QMetaObject>
#include <QPainter>
#include <QThread>
#include <algorithm>
#include <functional>

#include "ui/app_colors.h"
#include "ui/button_images.h"
#include "ui/rules/control_geometry.h"
#include "ui/scale.h"
#include "ui/tbutton.h"

namespace tamo {

namespace {

constexpr int kBrowseCommand = 40011;
// Inverting with this pattern turns the edit's light background into a strong blue.
constexpr QRgb kProgressXor = 0x00C8C800;

}  // namespace

// Shows the captured look of the edit with the done part inverted.
class OutputFolderBar::ProgressView : public QWidget {
 public:
  explicit ProgressView(QWidget* parent) : QWidget(parent) {
    // Clicks pass through the overlay to the widget beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(tr("Gallery building progress"));
  }

  void Capture(const QImage& look) {
    // RGB32 stores one QRgb per pixel, which the XOR in Invert relies on.
    image_ = look.convertToFormat(QImage::Format_RGB32);
    update();
  }

  // Inverts the columns between the two percentages (logical units of the view's width).
  void Invert(int old_percent, int new_percent) {
    if (image_.isNull()) return;
    const ColumnSpan span = ProgressColumns(old_percent, new_percent, width());
    const qreal dpr = image_.devicePixelRatio();
    // The span is in logical units: 10 to 20 at a ratio of 1.5 becomes pixels 15 to 30. Clamping
    // keeps the writes inside the scan line.
    const int x0 = std::clamp(int(span.begin * dpr), 0, image_.width());
    const int x1 = std::clamp(int(span.end * dpr), 0, image_.width());
    for (int y = 0; y < image_.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
      // White 0xFFFFFF becomes 0x3737FF. The picture is changed in place, so inverting a column a
      // second time would bring its first colour back.
      for (int x = x0; x < x1; ++x) row[x] ^= kProgressXor;
    }
    setAccessibleDescription(tr("%1% done").arg(new_percent));
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawImage(QPoint(0, 0), image_);
  }

 private:
  QImage image_;
};

OutputFolderBar::OutputFolderBar(const QString& folder, double scale, QWidget* parent)
    : QWidget(parent), scale_(scale) {
  ApplyPanelPalette(this);
  edit_ = std::make_unique<QLineEdit>(folder, this);
  edit_->setFrame(true);
  const QString edit_tip = tr("Edit Output Folder where Gallery will be created ");
  edit_->setToolTip(edit_tip);
  edit_->setAccessibleName(tr("Output folder"));
  edit_->setAccessibleDescription(edit_tip);
  const int side = ScaledUnits(22, scale_);
  browse_ = std::make_unique<TButton>(RenderFolderButtonImage, QSize(side, side), kBrowseCommand,
                                      ButtonKind::kPush, this);
  browse_->SetTip(tr("Select Output Folder where Gallery wil be created "));
  view_ = std::make_unique<ProgressView>(this);
  view_->hide();
  connect(browse_.get(), &TButton::activated, this, &OutputFolderBar::browseRequested);
  connect(edit_.get(), &QLineEdit::textEdited, this, &OutputFolderBar::folderEdited);
  // Comes last because resizeEvent uses the edit, the button and the overlay.
  resize(sizeHint());
}

OutputFolderBar::~OutputFolderBar() = default;

QString OutputFolderBar::folder() const { return edit_->text(); }

void OutputFolderBar::SetFolder(const QString& folder) { edit_->setText(folder); }

QSize OutputFolderBar::sizeHint() const {
  return {ScaledUnits(400, scale_), ScaledUnits(20, scale_) + 8};
}

void OutputFolderBar::resizeEvent(QResizeEvent* event) {
  const FolderBarLayout l = LayOutFolderBar(width(), scale_);
  edit_->setGeometry(l.edit_x, l.edit_y, l.edit_width, l.edit_height);
  view_->setGeometry(edit_->geometry());
  // Centres the button on the edit: with edit_y 4, an edit height of 20 and a button height of 22,
  // y is 3.
  const int y = l.edit_y + (l.edit_height - browse_->height()) / 2;
  browse_->move(l.button_x, std::max(0, y));
  QWidget::resizeEvent(event);
}

void OutputFolderBar::Post(std::function<void()> step) {
  if (QThread::currentThread() == thread()) {
    step();
  } else {
    // Queued steps posted by one thread run in the order of posting, and Qt discards those still
    // waiting when the bar is destroyed.
    QMetaObject::invokeMethod(this, std::move(step), Qt::QueuedConnection);
  }
}

void OutputFolderBar::BeginProgress() {
  Post([this] { DoBegin(); });
}

void OutputFolderBar::SetProgress(int percent) {
  percent = std::clamp(percent, 0, 100);
  Post([this, percent] { DoProgress(percent); });
}

void OutputFolderBar::EndProgress() {
  Post([this] { DoEnd(); });
}

void OutputFolderBar::DoBegin() {
  // Set before the capture, so the picture shows the edit in its read-only state.
  edit_->setReadOnly(true);
  in_progress_ = true;
  percent_ = 0;
  view_->setGeometry(edit_->geometry());
  // grab renders the edit and its children. The overlay is a sibling, so one still showing from an
  // earlier run is not captured.
  view_->Capture(edit_->grab().toImage());
  view_->show();
  view_->raise();
}

void OutputFolderBar::DoProgress(int percent) {
  if (!in_progress_) return;
  view_->Invert(percent_, percent);
  // The next strip starts here: 0 to 30 and then 30 to 45 leaves no part inverted twice.
  percent_ = percent;
}

void OutputFolderBar::DoEnd() {
  if (!in_progress_) return;
  // percent_ is left alone, so percent() reports the last value until the next DoBegin.
  in_progress_ = false;
  view_->hide();
  edit_->setReadOnly(false);
  edit_->update();
}

}  // namespace tamo
