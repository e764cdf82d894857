// The output folder bar of the main window: the output folder's edit and a browse button
// (`browseRequested`). During a build the edit doubles as the progress bar: read-only, its look
// captured when the build begins, each progress step inverting the strip between the old and
// the new percentage. BeginProgress, SetProgress and EndProgress may be called from any thread
// (the build thread calls them); they are carried out on the user interface thread in the order
// they were called. Everything else is for the user interface thread, and a thread that reports
// progress must have ended before the bar is destroyed.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QLineEdit;

namespace tamo {

class TButton;

class OutputFolderBar : public QWidget {
  Q_OBJECT

 public:
  // `scale`: the display scale of the layout numbers.
  OutputFolderBar(const QString& folder, double scale, QWidget* parent = nullptr);
  ~OutputFolderBar() override;

  QString folder() const;
  void SetFolder(const QString& folder);
  QLineEdit* edit() const { return edit_.get(); }
  TButton* browse_button() const { return browse_.get(); }

  void BeginProgress();
  // `percent` 0..100 (clamped).
  void SetProgress(int percent);
  void EndProgress();

  bool in_progress() const { return in_progress_; }
  int percent() const { return percent_; }

  QSize sizeHint() const override;

 signals:
  void browseRequested();
  // The user changed the folder's text.
  void folderEdited(const QString& folder);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  class ProgressView;

  void DoBegin();
  void DoProgress(int percent);
  void DoEnd();
  void Post(std::function<void()> step);

  double scale_;
  std::unique_ptr<QLineEdit> edit_;
  std::unique_ptr<TButton> browse_;
  std::unique_ptr<ProgressView> view_;
  bool in_progress_ = false;
  int percent_ = 0;
};

}  // namespace tamo
