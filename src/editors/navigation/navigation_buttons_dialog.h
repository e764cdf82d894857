// The "Navigation buttons" dialog: edits a copy of one NavigationSetup and of the home page
// address (the button sets, the eight buttons' pictures, enables and texts, the unused-buttons
// mode, "Text only", the placement and the colour correction) and saves the current buttons
// as a new set. OK writes the copy back into the caller's record and the address into the
// workspace's advanced settings (marking the workspace modified when the address changed);
// Cancel writes nothing. Opened by the gallery editor's navigation panel (index pages) and the
// image settings sheet (image pages). A widget of the user interface thread; its preview worker
// decodes and recolours off it.
#pragma once

#include <QDialog>
#include <QImage>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "document/navigation_setup.h"
#include "editors/navigation/rules/button_preview_worker.h"
#include "imaging/buttons/button_sets.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QScrollArea;

namespace tamo {

class ButtonPreviewStrip;
class ColorCorrectionPanel;
class TButton;
class Workspace;

class NavigationButtonsDialog : public QDialog {
  Q_OBJECT

 public:
  // `target` and `workspace` must outlive the dialog; `page_color` is 0x00BBGGRR.
  NavigationButtonsDialog(NavigationSetup* target, uint32_t page_color, Workspace* workspace,
                          ButtonSetFolders folders, QWidget* parent = nullptr);
  ~NavigationButtonsDialog() override;

  // The edited copy (the correction as the panel shows it).
  NavigationSetup EditedSetup() const;
  // Makes `path` button `slot`'s picture, as the file dialog of a browse does.
  void SetButtonImage(int slot, const std::string& path);
  // Loads the set `name` as choosing it in the sets list does.
  void LoadSet(const std::string& name);
  // "Save": a recoloured copy of the current buttons as a new set named by the name edit.
  void SaveSet();

  // The newest previews the worker delivered (null before the first).
  std::shared_ptr<const ButtonPreviews> previews() const { return previews_; }
  // Counts the worker's deliveries taken, for waiting on a round trip.
  int previewsTaken() const { return previews_taken_; }
  // Whether button `slot` shows its recoloured preview.
  bool ShowsRecolored(int slot) const;

  QListWidget* setsList() const { return sets_; }
  QLineEdit* nameEdit() const { return name_; }
  TButton* saveButton() const { return save_; }
  ButtonPreviewStrip* previewStrip() const { return strip_; }
  QCheckBox* enableBox(int slot) const { return rows_[static_cast<size_t>(slot)].enable; }
  QLineEdit* textEdit(int slot) const { return rows_[static_cast<size_t>(slot)].text; }
  QScrollArea* buttonsPanel() const { return panel_; }
  QComboBox* modeList() const { return mode_; }
  QComboBox* placementList() const { return placement_; }
  QCheckBox* textOnly() const { return text_only_; }
  ColorCorrectionPanel* colorPanel() const { return colors_; }
  QLineEdit* homeEdit() const { return home_; }
  TButton* okButton() const { return ok_; }
  TButton* cancelButton() const { return cancel_; }
  TButton* helpButton() const { return help_; }

  void done(int result) override;

 signals:
  void helpRequested(const QString& topic);
  // A new delivery of the preview worker has been taken.
  void previewsUpdated();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  struct Row {
    QCheckBox* enable = nullptr;
    QLineEdit* text = nullptr;
    TButton* browse = nullptr;
  };

  QWidget* BuildSets();
  QWidget* BuildButtonsPanel();
  QWidget* BuildOptions();
  void FillSets();
  void Browse(int slot);
  void OnEnable(int slot, bool on);
  void OnCorrection(const ColorCorrection& c);
  void OnAdvice(int which);
  void TakePreviews(std::shared_ptr<const ButtonPreviews> p);
  void ShowPreview(int slot);
  void SendPaths();
  std::string ImagePath(int slot) const;
  bool IsEditOfPanel(const QObject* w) const;

  NavigationSetup* target_;
  Workspace* workspace_;
  const uint32_t page_color_;
  const ButtonSetFolders folders_;
  std::string home_before_;
  NavigationSetup copy_{};
  QString last_folder_;

  QListWidget* sets_ = nullptr;
  QLineEdit* name_ = nullptr;
  TButton* save_ = nullptr;
  ButtonPreviewStrip* strip_ = nullptr;
  QScrollArea* panel_ = nullptr;
  std::array<Row, kButtonSlots> rows_{};
  QComboBox* mode_ = nullptr;
  QComboBox* placement_ = nullptr;
  QCheckBox* text_only_ = nullptr;
  ColorCorrectionPanel* colors_ = nullptr;
  QLineEdit* home_ = nullptr;
  TButton* ok_ = nullptr;
  TButton* cancel_ = nullptr;
  TButton* help_ = nullptr;

  std::shared_ptr<const ButtonPreviews> previews_;
  int previews_taken_ = 0;
  // Last: stopped and joined first when the dialog goes.
  std::unique_ptr<ButtonPreviewWorker> worker_;
};

// Runs the dialog modally over `owner` on the installed and the user's button sets; true when
// it was closed with OK (and wrote back). "Help" calls `open_help` with the topic.
bool ShowNavigationButtonsDialog(QWidget* owner, NavigationSetup* setup, uint32_t page_color,
                                 Workspace* workspace,
                                 const std::function<void(const QString&)>& open_help = {});

}  // namespace tamo
