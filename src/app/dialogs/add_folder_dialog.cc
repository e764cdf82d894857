/*
 * Lets the user pick a folder, counts its pictures meanwhile, and then adds them to the workspace.
 * The browser only reports a folder and the sub-folder choice; the adding starts after it has
 * closed, directly for a single folder, or through a scan that a timer polls when sub-folders are
 * included. Both dialogs run nested event loops in which their owner may be destroyed, so they are
 * held by QPointer and tested after exec().
 */
#include "app/dialogs/add_folder_dialog.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <cstdint>
#include <memory>

#include "app/dialogs/dialog_kit.h"
#include "app/dialogs/reading_dialog.h"
#include "shell/folder_scan.h"
#include "shell/picture_scan.h"
#include "ui/scale.h"
#include "ui/tbutton.h"

namespace tamo {
namespace {

// The folder browser: a tree of folders, the live count of the selected one and "Include
// sub-folders".
class AddFolderBrowser : public QDialog {
 public:
  AddFolderBrowser(QWidget* owner, const std::string& start_folder) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Add Folders"));
    setObjectName(QStringLiteral("addFolder"));
    ApplyDialogLook(this);
    const double s = UiScale(owner ? owner : this);

    auto* text =
        new QLabel(QStringLiteral("Select folder with pictures to add to the gallery"), this);
    model_ = new QFileSystemModel(this);
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model_->setRootPath(QDir::rootPath());
    tree_ = new QTreeView(this);
    tree_->setObjectName(QStringLiteral("folders"));
    tree_->setAccessibleName(QStringLiteral("Folders"));
    tree_->setModel(model_);
    for (int c = 1; c < model_->columnCount(); ++c) tree_->hideColumn(c);
    tree_->header()->hide();
    tree_->setMinimumSize(ScaledUnits(320, s), ScaledUnits(300, s));
    status_ = new QLabel(QStringLiteral("0 picture"), this);
    status_->setObjectName(QStringLiteral("status"));
    subfolders_ = new QCheckBox(QStringLiteral("Include sub-folders"), this);
    subfolders_->setObjectName(QStringLiteral("subfolders"));
    add_ = MakeDialogButton(QStringLiteral("&Add"), kIdOk, QStringLiteral("add"), this);
    // The box beside the OK button shares its font.
    subfolders_->setFont(add_->font());
    TButton* cancel =
        MakeDialogButton(QStringLiteral("Cancel"), kIdCancel, QStringLiteral("cancel"), this);
    add_->setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(tree_, 1);
    layout->addWidget(status_);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(subfolders_);
    row->addWidget(add_);
    row->addWidget(cancel);
    layout->addLayout(row);

    connect(add_, &TButton::activated, this, [this] {
      if (!folder().empty()) accept();
    });
    connect(cancel, &TButton::activated, this, &AddFolderBrowser::reject);
    // Connected before the start folder is set below, so that setting it already runs Recount,
    // which shows its count and enables "&Add".
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &AddFolderBrowser::Recount);
    connect(subfolders_, &QCheckBox::toggled, this, &AddFolderBrowser::Recount);

    if (!start_folder.empty() && QFileInfo(FromUtf8(start_folder)).isDir()) {
      const QModelIndex start = model_->index(FromUtf8(start_folder));
      tree_->setCurrentIndex(start);
      tree_->expand(start);
      tree_->setFocus();
      // The model reads folders on a thread of its own: the start folder can be scrolled to
      // once its parent has been read.
      const QString parent = QFileInfo(FromUtf8(start_folder)).absolutePath();
      // The slot has to disconnect itself, but its connection exists only once connect() returns.
      // The shared holder is captured first and filled afterwards.
      auto scrolled = std::make_shared<QMetaObject::Connection>();
      *scrolled =
          connect(model_, &QFileSystemModel::directoryLoaded, this,
                  [this, parent, scrolled](const QString& loaded) {
                    // Each folder loaded before the parent can add rows and move the current one,
                    // so the centring is repeated until the parent itself has been read.
                    tree_->scrollTo(tree_->currentIndex(), QAbstractItemView::PositionAtCenter);
                    if (QFileInfo(loaded).absoluteFilePath() == parent) disconnect(*scrolled);
                  });
    } else {
      // The tree would choose its first folder on taking the focus; nothing is chosen yet.
      cancel->setFocus();
    }
  }

  // The count's callback captures this dialog, so the count is stopped while the members are still
  // alive.
  ~AddFolderBrowser() override { counter_.Stop(); }

  std::string folder() const {
    // Follows the tree's current index, not its selection; an empty result means that nothing is
    // chosen yet.
    const QModelIndex current = tree_->currentIndex();
    return current.isValid() ? ToUtf8(model_->filePath(current)) : std::string();
  }
  bool include_subfolders() const { return subfolders_->isChecked(); }

 private:
  // A running count is stopped first; its reports still on their way are dropped.
  void Recount() {
    counter_.Stop();
    // Stopping cannot recall reports already queued to this thread. If folder A was counted as
    // generation 1 and B is now 2, a late report for A fails the comparison below and leaves B's
    // text alone.
    const uint64_t generation = ++generation_;
    const std::string path = folder();
    add_->setEnabled(!path.empty());
    if (path.empty()) {
      status_->setText(QStringLiteral("0 picture"));
      return;
    }
    if (!include_subfolders()) {
      // A single folder is counted right here on the user interface thread, so no report can
      // arrive late.
      status_->setText(FromUtf8(FolderCountText(CountPictures(path, false, {}))));
      return;
    }
    status_->setText(FromUtf8(kPicturesNotFound));
    counter_.Start(path, true, [this, generation](int count) {
      // Widgets may be touched only on their own thread, so the report is queued to it. Qt drops
      // the queued call if the dialog is destroyed first.
      QMetaObject::invokeMethod(
          this,
          [this, generation, count] {
            if (generation == generation_) status_->setText(FromUtf8(FolderCountText(count)));
          },
          Qt::QueuedConnection);
    });
  }

  QFileSystemModel* model_ = nullptr;
  QTreeView* tree_ = nullptr;
  QLabel* status_ = nullptr;
  QCheckBox* subfolders_ = nullptr;
  TButton* add_ = nullptr;
  // Number of the latest Recount, raised even when that call starts no counting thread, so that
  // choosing nothing also outdates earlier reports.
  uint64_t generation_ = 0;
  FolderCounter counter_;
};

// Adds `folder` and its sub-folders on the scan thread while "Reading" shows its progress.
void ScanWithProgress(QWidget* owner, Workspace& workspace, const std::string& folder) {
  // The lambdas below refer to this local object. They live on the dialog and its timer, which are
  // gone before the function returns.
  FolderScan scan(workspace);
  QPointer<ReadingDialog> reading = new ReadingDialog(owner, FromUtf8(folder));
  reading->SetProgressText(FromUtf8(ScanProgressText(0, 0)));
  QObject::connect(reading, &ReadingDialog::abortRequested, reading, [&scan] { scan.Abort(); });
  auto* poll = new QTimer(reading);
  QObject::connect(poll, &QTimer::timeout, reading, [&scan, reading] {
    reading->SetProgressText(
        FromUtf8(ScanProgressText(scan.folders_scanned(), scan.pictures_found())));
    // The scan does not close the dialog itself: the first tick that finds it stopped does, which
    // keeps the call on the user interface thread.
    if (!scan.running()) reading->Finish();
  });
  scan.Start(folder, true);
  // Ticks are delivered only inside exec(), so none can come before the dialog's loop runs, even
  // if the scan ends at once.
  poll->start(50);
  reading->exec();
  // Gone with its owner: the scan is told to stop all the same.
  if (!reading) scan.Abort();
  // Needed after an abort too: the scan is a local object working on the workspace, and the caller
  // reads the picture list as soon as this returns.
  scan.Wait();
  delete reading.data();
}

}  // namespace

int AddFolderDialog(QWidget* owner, GalleryDocument& doc, std::string& last_folder) {
  // One Add Folder at a time, its scan included.
  static bool open = false;
  if (open) return 0;
  open = true;
  // Clears the flag on every way out, the early returns included; a missed reset would block Add
  // Folder for the rest of the run.
  struct Reset {
    ~Reset() { open = false; }
  } reset;

  QPointer<AddFolderBrowser> browser = new AddFolderBrowser(owner, last_folder);
  const bool accepted = browser->exec() == QDialog::Accepted;
  // The owner was destroyed during exec() and took the browser with it, so there is nothing left
  // to read the choice from.
  if (!browser) return 0;
  const std::string folder = browser->folder();
  const bool subfolders = browser->include_subfolders();
  delete browser.data();
  if (!accepted || folder.empty()) return 0;
  last_folder = folder;

  Workspace& workspace = doc.workspace();
  PictureList& list = workspace.pictures();
  const int before = list.count();
  if (subfolders) {
    ScanWithProgress(owner, workspace, folder);
  } else {
    if (Result<std::vector<std::string>> found = ScanPictureFolder(folder, false); found.ok()) {
      list.AddPicturesByUser(*found);
    }
    workspace.flags().workspace_modified = true;
    workspace.flags().SetFullRebuildNeeded();
  }
  // The growth of the list, not the number of files found: 10 pictures before and 14 after give 4.
  return list.count() - before;
}

}  // namespace tamo
