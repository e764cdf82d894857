// Placeholders until the dialogs are built: every question answers as Cancel would.
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialogs/add_folder_dialog.h"
#include "app/dialogs/add_pictures_dialog.h"
#include "app/dialogs/browse_file_dialog.h"
#include "app/dialogs/overwrite_dialog.h"
#include "app/dialogs/reading_dialog.h"
#include "app/dialogs/style_dialog.h"

namespace tamo {

// No style is chosen, and the startup flag goes back as it came, so the caller's setting does not
// change.
StyleChoice ChooseStyle(QWidget*, const std::vector<StyleEntry>&, const std::string&,
                        bool show_at_startup, const std::string&) {
  return {std::nullopt, show_at_startup};
}

ReadingDialog::ReadingDialog(QWidget* owner, const QString& text) : QDialog(owner) {
  setWindowTitle(QStringLiteral("Reading"));
  auto* layout = new QVBoxLayout(this);
  text_ = new QLabel(text, this);
  progress_ = new QLabel(this);
  abort_ = new QPushButton(QStringLiteral("Abort"), this);
  layout->addWidget(text_);
  layout->addWidget(progress_);
  layout->addWidget(abort_);
  // The button takes the same route as Esc and the close box, which QDialog also sends through the
  // virtual reject().
  connect(abort_, &QPushButton::clicked, this, &ReadingDialog::reject);
}

void ReadingDialog::SetProgressText(const QString& line) { progress_->setText(line); }

// Does not call QDialog::reject(), so the dialog stays open after an abort. The signal is sent on
// every call, not just the first.
void ReadingDialog::reject() {
  aborted_ = true;
  emit abortRequested();
}

// Returns 0 and leaves the document and the string as they were.
int AddPicturesDialog(QWidget*, GalleryDocument&, std::string&) { return 0; }

int AddFolderDialog(QWidget*, GalleryDocument&, std::string&) { return 0; }

// The empty braces give the default values that the answer's type declares.
MissingFileAnswer AskMissingFileDialog(QWidget*, const std::string&) { return {}; }

AskMissingFile MissingFileAsker(QWidget*) { return {}; }

OverwriteReply AskOverwriteDialog(QWidget*, const std::string&) { return {}; }

}  // namespace tamo
