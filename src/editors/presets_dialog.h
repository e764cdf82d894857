// PresetsDialog: "Thumbnail Effects Presets". Lists the effect presets with a preview picture
// of the state chosen, loads the selected one into the live effect settings with the four
// import options, saves the current effects under a unique name (rendered on a worker thread
// with the sheet's current picture) and deletes the user's own presets. The import options and
// the preview state are the sheet's, so that they last as long as it does. A dialog of the user
// interface thread.
#pragma once

#include <QDialog>
#include <string>
#include <thread>
#include <vector>

#include "imaging/effects/live_effect_settings.h"
#include "imaging/presets/preset_load.h"
#include "imaging/presets/preset_store.h"
#include "imaging/resize/resampler.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace tamo {

// What the dialog remembers between openings.
struct PresetDialogMemory {
  PresetImportOptions options;  // all on when the sheet is created
  bool highlight_preview = false;
};

class PresetsDialog : public QDialog {
  Q_OBJECT

 public:
  // `picture` is what saved previews show. Requires: every reference outlives the dialog.
  PresetsDialog(LiveEffectSettings& effects, const ResamplerLibrary& resampler, std::string picture,
                PresetFolders folders, PresetDialogMemory& memory, QWidget* parent = nullptr);
  ~PresetsDialog() override;

  QListWidget* list() const { return list_; }
  QLineEdit* name_edit() const { return name_; }
  QPushButton* save_button() const { return save_; }
  QPushButton* load_button() const { return load_; }
  QPushButton* delete_button() const { return delete_; }
  QRadioButton* highlight_radio() const { return show_highlight_; }
  QCheckBox* option_box(int i) const {
    return options_[i];
  }  // Dimensions, Highlight Effects,
     // Background Color, Border Color
  QLabel* preview() const { return preview_; }
  const std::vector<PresetEntry>& presets() const { return presets_; }

 signals:
  void helpRequested(const QString& topic);
  // A preset was loaded into the settings, or one was saved (path).
  void presetLoaded();
  void presetSaved(const QString& path);

 private:
  void Fill();
  void Select(int row);
  void ShowPreview();
  void LoadSelected();
  void SaveCurrent();
  void DeleteSelected();
  void StoreOptions();
  void UpdateDefaultButton(bool name_has_focus);
  bool eventFilter(QObject* watched, QEvent* event) override;

  LiveEffectSettings& effects_;
  const ResamplerLibrary& resampler_;
  std::string picture_;
  PresetFolders folders_;
  PresetDialogMemory& memory_;
  std::vector<PresetEntry> presets_;
  bool selected_has_highlight_ = false;

  QListWidget* list_ = nullptr;
  QLabel* preview_ = nullptr;
  QRadioButton* show_normal_ = nullptr;
  QRadioButton* show_highlight_ = nullptr;
  QCheckBox* options_[4] = {};
  QLineEdit* name_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* load_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* help_ = nullptr;
  std::jthread saver_;
};

}  // namespace tamo
