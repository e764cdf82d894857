// The modal "Reading" dialog: a line of progress text and "Abort", shown while a workspace's
// pictures are read or a folder is scanned. The work runs elsewhere (a thread, or a loop that
// lets events through); the dialog only shows its progress and reports "Abort". User interface
// thread.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;

namespace tamo {

class TButton;

class ReadingDialog : public QDialog {
  Q_OBJECT

 public:
  // Title "Reading"; `text` is the first line (for example "Loading in progress...").
  explicit ReadingDialog(QWidget* owner, const QString& text);

  // The progress line below the text ("Loaded pictures 3 / 12", "scanned 2 folders / ...").
  void SetProgressText(const QString& line);
  // True once "Abort" was pressed (or the dialog closed by the window manager or Esc).
  bool aborted() const { return aborted_; }
  // Ends the dialog once the work is over: exec() returns.
  void Finish();

 signals:
  void abortRequested();

 protected:
  void reject() override;

 private:
  QLabel* text_ = nullptr;
  QLabel* progress_ = nullptr;
  TButton* abort_ = nullptr;
  bool aborted_ = false;
};

}  // namespace tamo
