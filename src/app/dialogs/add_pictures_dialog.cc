/*
 * Extends Qt's file dialog with a preview panel and adds the chosen files to the workspace. A new
 * current file or a change in the name box leads to SelectionChanged, which asks the preview
 * worker for a picture fitted to the box; the result is queued back to this thread, where Show
 * drops it unless it answers the latest request. The remembered path stops repeated requests and
 * is also the file "View picture" opens. The picture list is touched only after the dialog has
 * closed.
 */
#include "app/dialogs/add_pictures_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QVBoxLayout>
#include <memory>

#include "app/dialogs/dialog_kit.h"
#include "app/dialogs/name_filters.h"
#include "app/dialogs/preview_worker.h"
#include "shell/picture_scan.h"
#include "ui/preview_window.h"
#include "ui/scale.h"
#include "ui/tbutton.h"
#include "ui/tooltip_manager.h"

namespace tamo {
namespace {

// The first name of the file name box: the first of its quoted names, or all of it.
QString FirstName(const QString& text) {
  const QString trimmed = text.trimmed();
  if (!trimmed.startsWith(QLatin1Char('"'))) return trimmed;
  const qsizetype end = trimmed.indexOf(QLatin1Char('"'), 1);
  // For "a.jpg" "b.jpg" the closing quote is at index 6, so mid(1, 5) gives a.jpg. While the
  // closing quote is still untyped, everything after the opening one is taken.
  return end < 0 ? trimmed.mid(1) : trimmed.mid(1, end - 1);
}

constexpr int kBoxWidth = 128;  // the preview box at 96 dpi
constexpr int kBoxHeight = 186;
const QString kNoPicture = QStringLiteral("no picture\n");

// The open-file dialog with the preview panel beside its file list.
class AddPicturesFileDialog : public QFileDialog {
 public:
  AddPicturesFileDialog(QWidget* owner, const std::string& start_folder, PhotoOptions photo)
      : QFileDialog(owner, QStringLiteral("Add pictures")), photo_(photo) {
    setObjectName(QStringLiteral("addPictures"));
    // The panel and the name box hook below need Qt's own widgets and layout, which a native
    // dialog does not offer.
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::ReadOnly);
    setFileMode(QFileDialog::ExistingFiles);
    setAcceptMode(QFileDialog::AcceptOpen);
    setNameFilters(PictureNameFilters());
    setLabelText(QFileDialog::Accept, QStringLiteral("&Add"));
    if (!start_folder.empty()) setDirectory(FromUtf8(start_folder));
    setSizeGripEnabled(true);

    const double s = UiScale(owner ? owner : this);
    // One scaled size serves as the label's size, the size requested from the worker and the limit
    // for "View picture".
    box_ = QSize(ScaledUnits(kBoxWidth, s), ScaledUnits(kBoxHeight, s));
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("previewPanel"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(ScaledUnits(6, s), 0, 0, 0);
    view_ =
        MakeDialogButton(QStringLiteral("View picture"), kIdView, QStringLiteral("view"), panel);
    view_->setEnabled(false);
    preview_ = new QLabel(panel);
    preview_->setObjectName(QStringLiteral("preview"));
    preview_->setAccessibleName(QStringLiteral("Preview"));
    preview_->setFixedSize(box_);
    preview_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    preview_->setFrameShape(QFrame::StyledPanel);
    info_ = new QLabel(panel);
    info_->setObjectName(QStringLiteral("info"));
    column->addWidget(view_, 0, Qt::AlignHCenter);
    column->addWidget(preview_);
    column->addWidget(info_);
    column->addStretch();
    auto* tips = new TooltipManager(this);
    tips->Add(view_, QStringLiteral("View picture"));

    // Beside the file list, across all the rows of the dialog's own grid.
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
      // columnCount() is the first free column: a grid using columns 0 to 2 gives 3. Without a
      // grid layout the panel is not placed in the dialog's layout.
      grid->addWidget(panel, 0, grid->columnCount(), grid->rowCount(), 1);
    }

    worker_ = std::make_unique<PreviewWorker>([this](uint64_t request, FittedPicture picture) {
      // The picture is moved into a call queued to the dialog's thread, as widgets may not be
      // touched from the worker's. Qt drops the call if the dialog goes first.
      QMetaObject::invokeMethod(
          this, [this, request, picture = std::move(picture)] { Show(request, picture); },
          Qt::QueuedConnection);
    });
    connect(this, &QFileDialog::currentChanged, this, &AddPicturesFileDialog::SelectionChanged);
    // The name box follows every selection (and typing): its first name is the one shown.
    if (auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
      connect(name, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Typed names are resolved against the folder on show; an absolute path passes through
        // unchanged.
        const QString first = FirstName(text);
        if (!first.isEmpty()) SelectionChanged(directory().absoluteFilePath(first));
      });
    }
    connect(view_, &TButton::activated, this, &AddPicturesFileDialog::ViewPicture);
  }

  // The preview thread ends (and is waited for) with the dialog.
  ~AddPicturesFileDialog() override { worker_.reset(); }

 private:
  void SelectionChanged(const QString& path) {
    // One click can arrive through both the current file and the name box; the second report of
    // the same path ends here instead of restarting the preview.
    if (path == shown_) return;
    shown_ = path;
    const QFileInfo info(path);
    if (IsSupportedPicture(ToUtf8(path)) && info.isFile()) {
      // Only the size line is cleared; the previous image stays up until Show or ShowNothing
      // replaces it.
      info_->clear();
      worker_->Request(ToUtf8(path), box_, FitRule::kEvenSides, devicePixelRatioF());
      return;
    }
    // Drops a result still on its way for the previous file.
    worker_->Cancel();
    ShowNothing();
  }

  void Show(uint64_t request, const FittedPicture& picture) {
    // If latest() is already 5, a late result for request 4 is dropped, so a slow picture cannot
    // replace a newer one.
    if (request != worker_->latest()) return;
    if (picture.image.isNull()) {
      ShowNothing();
      return;
    }
    preview_->setPixmap(QPixmap::fromImage(picture.image));
    info_->setText(QStringLiteral("size: %1 x %2\n").arg(picture.width).arg(picture.height));
    // One side larger than the box is enough: with a box of 128 x 186, a 100 x 200 picture enables
    // the button and a 128 x 186 one does not.
    view_->setEnabled(picture.width > box_.width() || picture.height > box_.height());
  }

  void ShowNothing() {
    preview_->clear();
    info_->setText(kNoPicture);
    view_->setEnabled(false);
  }

  // The program's one preview window; a file that cannot be decoded shows its black stand-in.
  void ViewPicture() {
    if (shown_.isEmpty()) return;
    PreviewWindow* window = PreviewWindow::Open(box_.width(), box_.height());
    if (!window) {
      QMessageBox::warning(this, QStringLiteral("Warning"),
                           QStringLiteral("Can't open image file!"));
      return;
    }
    window->ShowFile(ToUtf8(shown_), 0, photo_);
  }

  PhotoOptions photo_;
  QSize box_;
  TButton* view_ = nullptr;
  QLabel* preview_ = nullptr;
  QLabel* info_ = nullptr;
  // The path last reported, whether or not it can be previewed; empty until the first report.
  QString shown_;
  std::unique_ptr<PreviewWorker> worker_;
};

}  // namespace

int AddPicturesDialog(QWidget* owner, GalleryDocument& doc, std::string& last_pictures_folder) {
  QPointer<AddPicturesFileDialog> dialog =
      new AddPicturesFileDialog(owner, last_pictures_folder, PhotoOptionsOf(doc));
  const bool accepted = dialog->exec() == QDialog::Accepted;
  // The owner was destroyed during exec() and the dialog with it; the workspace is left alone.
  if (!dialog) return 0;
  const QStringList files = accepted ? dialog->selectedFiles() : QStringList();
  const QString folder = dialog->directory().absolutePath();
  delete dialog.data();
  // Cancelling ends here too, before the last folder or the workspace flags change.
  if (files.isEmpty()) return 0;

  Workspace& workspace = doc.workspace();
  PictureList& list = workspace.pictures();
  const int before = list.count();
  for (const QString& file : files) list.AddPictureByUser(ToUtf8(file));
  last_pictures_folder = ToUtf8(folder);
  workspace.flags().workspace_modified = true;
  workspace.flags().SetFullRebuildNeeded();
  // Counts what the list gained: if 5 files are chosen and it grows by 3, the result is 3.
  return list.count() - before;
}

}  // namespace tamo
