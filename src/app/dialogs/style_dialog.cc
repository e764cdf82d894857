/*
 * Lets the user pick a gallery style from a list with a picture preview, and returns the chosen
 * path and the startup flag. ChooseStyle runs the dialog modally and reads the outcome before
 * deleting it. While the dialog is up, a background thread decodes the preview pictures one after
 * another and queues each to the user interface thread, where it is stored and, if its row is
 * selected, shown. List rows, styles and previews share one index, so the list must not be sorted
 * or filtered on its own.
 */
#include "app/dialogs/style_dialog.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QShortcut>
#include <QUrl>
#include <QVBoxLayout>
#include <memory>
#include <thread>

#include "app/dialogs/dialog_kit.h"
#include "app/dialogs/fitted_picture.h"
#include "platform/help_topics.h"
#include "ui/scale.h"
#include "ui/tbutton.h"
#include "ui/tooltip_manager.h"

namespace tamo {
namespace {

constexpr int kPreviewWidth = 320;  // the preview area at 96 dpi
constexpr int kPreviewHeight = 240;
constexpr int kPreviewMargin = 20;  // pictures fit the area less this much
const QString kNoPreviewText =
    QStringLiteral("Can not find the image file for this gallery style.");

class StyleDialog : public QDialog {
 public:
  StyleDialog(QWidget* owner, const std::vector<StyleEntry>& styles, const std::string& last_chosen,
              bool show_at_startup, const std::string& installation_folder);
  ~StyleDialog() override;

  int chosen() const { return chosen_; }
  bool show_at_startup() const { return startup_->isChecked(); }

 private:
  struct Preview {
    // Tells a null image that is still to come from one that could not be loaded, so ShowPreview
    // can leave the area blank or show the message.
    bool done = false;  // decoded, or known to have no picture
    QImage image;
  };
  void StartDecoding(QSize box, qreal dpr);
  void ShowPreview();
  void Choose();

  // Refers to the caller's vector, which must outlive the dialog. ChooseStyle ensures this by
  // deleting the dialog before it returns.
  const std::vector<StyleEntry>& styles_;
  // Sized once in the constructor and afterwards touched only on the user interface thread, so it
  // needs no lock.
  std::vector<Preview> previews_;
  QListWidget* list_ = nullptr;
  QLabel* preview_ = nullptr;
  QCheckBox* startup_ = nullptr;
  TButton* load_ = nullptr;
  // Stays -1 unless Choose accepts a row, which is how ChooseStyle tells a cancelled dialog from a
  // choice.
  int chosen_ = -1;
  std::jthread decoder_;
};

StyleDialog::StyleDialog(QWidget* owner, const std::vector<StyleEntry>& styles,
                         const std::string& last_chosen, bool show_at_startup,
                         const std::string& installation_folder)
    : QDialog(owner), styles_(styles), previews_(styles.size()) {
  setWindowTitle(QStringLiteral("Select gallery styles"));
  setObjectName(QStringLiteral("styleDialog"));
  ApplyDialogLook(this);
  const double s = UiScale(owner ? owner : this);

  auto* list_title = new QLabel(QStringLiteral("Styles"), this);
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("styles"));
  list_->setAccessibleName(QStringLiteral("Styles"));
  list_title->setBuddy(list_);
  list_->setMinimumWidth(ScaledUnits(160, s));
  for (const StyleEntry& e : styles_) list_->addItem(FromUtf8(e.name));

  auto* preview_title = new QLabel(QStringLiteral("Preview"), this);
  preview_ = new QLabel(this);
  preview_->setObjectName(QStringLiteral("preview"));
  preview_->setAccessibleName(QStringLiteral("Preview"));
  const QSize area(ScaledUnits(kPreviewWidth, s), ScaledUnits(kPreviewHeight, s));
  preview_->setFixedSize(area);
  preview_->setAlignment(Qt::AlignCenter);
  preview_->setWordWrap(true);
  preview_->setFrameShape(QFrame::StyledPanel);

  startup_ = new QCheckBox(QStringLiteral("Show this dialog at startup"), this);
  startup_->setObjectName(QStringLiteral("showAtStartup"));
  startup_->setChecked(show_at_startup);
  load_ = MakeDialogButton(QStringLiteral("Load"), kIdOk, QStringLiteral("load"), this);
  TButton* cancel =
      MakeDialogButton(QStringLiteral("Cancel"), kIdCancel, QStringLiteral("cancel"), this);
  TButton* help = MakeDialogButton(QStringLiteral("Help"), kIdHelp, QStringLiteral("help"), this);
  load_->setEnabled(!styles_.empty());

  auto* left = new QVBoxLayout;
  left->addWidget(list_title);
  left->addWidget(list_, 1);
  auto* right = new QVBoxLayout;
  right->addWidget(preview_title);
  right->addWidget(preview_);
  right->addStretch();
  auto* top = new QHBoxLayout;
  top->addLayout(left, 1);
  top->addLayout(right);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(startup_);
  bottom->addStretch();
  bottom->addWidget(load_);
  bottom->addWidget(cancel);
  bottom->addWidget(help);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addLayout(bottom);

  auto* tips = new TooltipManager(this);
  tips->Add(list_, QStringLiteral("Style's list"));
  tips->Add(preview_, QStringLiteral("Style"));
  tips->Add(load_, QStringLiteral("Load style"));
  tips->Add(cancel, QStringLiteral("Close Style dialog.\nNo style will be loaded"));
  tips->Add(help, QStringLiteral("Show Help Page for this Dialog"));

  connect(load_, &TButton::activated, this, &StyleDialog::Choose);
  connect(cancel, &TButton::activated, this, &StyleDialog::reject);
  // The folder is copied into the handler, because the constructor's parameter is only a
  // reference.
  connect(help, &TButton::activated, this, [folder = installation_folder] {
    QDesktopServices::openUrl(QUrl(FromUtf8(HelpTopicUrl(folder, "styles.htm"))));
  });
  connect(list_, &QListWidget::itemDoubleClicked, this, &StyleDialog::Choose);
  // Enter in the list loads, as a default button would.
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    // The widget context limits the shortcut to the time the list itself has the focus, so Enter
    // on another control is left to that control.
    new QShortcut(QKeySequence(key), list_, this, &StyleDialog::Choose, Qt::WidgetShortcut);
  }
  // Connected before the first row is selected below, so that selection already updates the
  // preview area.
  connect(list_, &QListWidget::currentRowChanged, this, &StyleDialog::ShowPreview);

  // The first row is the fallback when last_chosen matches no style, for example when it is empty
  // or its style has gone.
  int selected = 0;
  for (size_t i = 0; i < styles_.size(); ++i) {
    if (styles_[i].path == last_chosen) {
      selected = static_cast<int>(i);
      break;
    }
  }
  if (!styles_.empty()) list_->setCurrentRow(selected);
  list_->setFocus();
  // Started last, when the list and the preview label used by its results exist. At a scale of 1
  // the box is 300 x 220, the 320 x 240 area less 20 each way.
  StartDecoding(area - QSize(ScaledUnits(kPreviewMargin, s), ScaledUnits(kPreviewMargin, s)),
                devicePixelRatioF());
}

// The thread uses the dialog as the target of its queued calls, so it must end before the dialog's
// members and base go. The stop request is looked at between pictures, so closing waits for at
// most the one being decoded.
StyleDialog::~StyleDialog() {
  decoder_.request_stop();
  if (decoder_.joinable()) decoder_.join();
}

// The style pictures are decoded off the user interface thread, in list order; each arrives
// by a queued call, which is dropped when the dialog has gone.
void StyleDialog::StartDecoding(QSize box, qreal dpr) {
  // The thread works on its own copy of the paths and never reads styles_.
  std::vector<std::string> paths;
  for (const StyleEntry& e : styles_) paths.push_back(e.preview_path);
  decoder_ = std::jthread([this, paths = std::move(paths), box, dpr](std::stop_token stop) {
    for (size_t i = 0; i < paths.size() && !stop.stop_requested(); ++i) {
      QImage image;
      if (!paths[i].empty()) image = LoadFittedPicture(paths[i], box, FitRule::kAspect, dpr).image;
      // A null image is sent too, for an empty path or a failed load, because its arrival is what
      // sets done for that row. The stored result is changed by the queued call, not by the
      // decoding thread.
      QMetaObject::invokeMethod(
          this,
          [this, i, image = std::move(image)] {
            previews_[i] = {true, image};
            // Only the selected row needs redrawing. Other rows pick up their stored picture when
            // currentRowChanged calls ShowPreview.
            if (list_->currentRow() == static_cast<int>(i)) ShowPreview();
          },
          Qt::QueuedConnection);
    }
  });
}

// Runs both when the selection moves and when the selected row's picture arrives. A row can thus
// be blank first and get its picture or the message later, without the user doing anything.
void StyleDialog::ShowPreview() {
  const int row = list_->currentRow();
  if (row < 0 || row >= static_cast<int>(previews_.size())) {
    preview_->clear();
    return;
  }
  const Preview& p = previews_[static_cast<size_t>(row)];
  if (!p.image.isNull()) {
    preview_->setPixmap(QPixmap::fromImage(p.image));
  } else if (p.done || styles_[static_cast<size_t>(row)].preview_path.empty()) {
    preview_->setText(kNoPreviewText);
  } else {
    preview_->clear();  // still being decoded
  }
}

void StyleDialog::Choose() {
  const int row = list_->currentRow();
  // With an empty list the Load button is disabled, but the Enter shortcuts still lead here with
  // row -1.
  if (row < 0 || row >= static_cast<int>(styles_.size())) return;
  chosen_ = row;
  accept();
}

}  // namespace

StyleChoice ChooseStyle(QWidget* owner, const std::vector<StyleEntry>& styles,
                        const std::string& last_chosen, bool show_at_startup,
                        const std::string& installation_folder) {
  // The owner may be destroyed while exec() runs and take the dialog with it. The QPointer then
  // turns null, and the reply carries no path and the startup flag as passed in.
  QPointer<StyleDialog> dialog =
      new StyleDialog(owner, styles, last_chosen, show_at_startup, installation_folder);
  dialog->exec();
  StyleChoice choice{std::nullopt, show_at_startup};
  if (!dialog) return choice;
  // The box counts however the dialog was closed.
  choice.show_at_startup = dialog->show_at_startup();
  // The row is a valid index here because the list was filled from this same vector in the same
  // order.
  if (dialog->chosen() >= 0) choice.path = styles[static_cast<size_t>(dialog->chosen())].path;
  // Also waits for the decoder thread, through the destructor, so no decoding is left running when
  // the caller goes on.
  delete dialog.data();
  return choice;
}

}  // namespace tamo
