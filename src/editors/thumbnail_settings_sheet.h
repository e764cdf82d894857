// ThumbnailSettingsSheet: the "Thumbnail Settings" sheet. Its controls edit the document's live
// thumbnail EffectSettings (box size and resize mode, the effects of the normal and highlighted
// states, colours, rollover mode, JPEG quality) under their lock; a ThumbnailPreviewWorker
// renders the current picture through the build's thumbnail pipeline after every change and the
// preview canvas shows it with its trimmed size. In Crop mode the crop window is dragged over
// the preview, which changes the picture's crop offsets in the picture list.
//
// The sheet is the live settings' change listener: after any change (its own, a preset, a
// workspace being loaded) it refreshes its controls and preview on the user interface thread and
// emits effectsChanged(). A widget of the user interface thread.
#pragma once

#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>
#include <string>

#include "editors/presets_dialog.h"
#include "editors/preview/thumbnail_preview_worker.h"
#include "editors/rules/thumbnail_sheet_rules.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTabBar;
class QToolButton;

namespace tamo {

class ColorButton;
class GalleryDocument;
class Slider;
class TButton;
class ThumbnailPreviewCanvas;

class ThumbnailSettingsSheet : public QWidget {
  Q_OBJECT

 public:
  // Requires: `document` and `resampler` outlive the sheet.
  ThumbnailSettingsSheet(GalleryDocument& document, const ResamplerLibrary& resampler,
                         QWidget* parent = nullptr);
  ~ThumbnailSettingsSheet() override;

  // Shows picture `index` of the picture list with its rotation and crop offsets; -1 (or an
  // index out of range) shows the sample picture "lake.jpg" of the installation folder.
  void SetCurrentPicture(int index);
  int current_picture() const { return picture_index_; }
  // Shows the live settings again (called on every change the sheet hears of).
  void ReloadControls();

  // The controls, for the host and for tests.
  QComboBox* resize_mode_box() const { return resize_; }
  QLineEdit* width_edit() const { return width_; }
  QLineEdit* height_edit() const { return height_; }
  QToolButton* spin_button(bool width, bool up) const;
  QTabBar* tabs() const { return tabs_; }
  QCheckBox* group_box(SheetGroup group) const { return groups_[static_cast<int>(group)]; }
  Slider* slider(SheetSlider which) const { return sliders_[static_cast<int>(which)]; }
  QLabel* slider_label(SheetSlider which) const { return labels_[static_cast<int>(which)]; }
  ColorButton* background_button() const { return background_; }
  ColorButton* border_button() const { return border_; }
  QCheckBox* rollover_box() const { return rollover_; }
  TButton* as_normal_button() const { return as_normal_; }
  TButton* presets_button() const { return presets_; }
  QCheckBox* jpeg_preview_box() const { return preview_; }
  QLabel* size_text() const { return size_text_; }
  ThumbnailPreviewCanvas* canvas() const { return canvas_; }
  SheetTab tab() const { return tab_; }
  // The presets dialog while it is open.
  PresetsDialog* presets_dialog() const { return presets_dialog_; }

  // The frame on screen (null before the first); the number of frames shown so far.
  const PreviewFrame* shown_frame() const { return shown_.get(); }
  int frames_shown() const { return frames_shown_; }
  // The crop offsets of the picture shown (dragging changes them before they are stored).
  CropOffsets crop_offsets() const { return {crop_x_, crop_y_}; }

  // The preview's right-click menu: "View Original", "Next Image", "Previous Image",
  // "Select Background Color", "Select Border Color"; next and previous are disabled at the ends
  // of the picture list.
  std::unique_ptr<QMenu> MakeContextMenu();

 signals:
  void effectsChanged();
  void frameShown();
  // For the host: open the original picture in the preview window; move the gallery's current
  // picture; open a help topic ("sheet2.htm", "sheet2.htm#Resize", "sheet2.htm#Presets").
  void viewOriginalRequested(int index);
  void nextImageRequested();
  void previousImageRequested();
  void helpRequested(const QString& topic);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  QWidget* BuildSlider(SheetSlider which, const QString& tip);
  // Changes the live settings under their lock; every change but those of the JPEG preview
  // and the quality switches the JPEG preview off.
  void Change(const std::function<void(EffectSettings&)>& change, bool keeps_jpeg_preview);
  void Render();
  PreviewRequest CurrentRequest() const;
  void ShowFrame(std::shared_ptr<PreviewFrame> frame);
  void OnEffectsChanged();

  void OnResizeItem(int item);
  void OnBoxEdited(bool width);
  void OnSpin(bool width, int direction);
  void OnTab(int index);
  void OnGroup(SheetGroup group, bool on);
  void OnSlider(SheetSlider which, int code, int position);
  void OnRollover(bool on);
  void OnJpegPreview(bool on);
  void OnCanvasDoubleClick(CanvasHit hit);
  void OnCropDragStarted(QPoint p);
  void OnCropDragMoved(QPoint p);
  void OnCropDragFinished(QPoint p);
  void OpenPresets();
  void UpdateSliderStates(const EffectSettings& s);

  GalleryDocument& document_;
  const ResamplerLibrary& resampler_;

  QComboBox* resize_ = nullptr;
  QLineEdit* width_ = nullptr;
  QLineEdit* height_ = nullptr;
  std::array<QToolButton*, 4> spins_{};  // width up, width down, height up, height down
  QTabBar* tabs_ = nullptr;
  std::array<QCheckBox*, 4> groups_{};
  std::array<Slider*, kSheetSliders.size()> sliders_{};
  std::array<QLabel*, kSheetSliders.size()> labels_{};
  ColorButton* background_ = nullptr;
  ColorButton* border_ = nullptr;
  QCheckBox* rollover_ = nullptr;
  TButton* as_normal_ = nullptr;
  TButton* presets_ = nullptr;
  TButton* help_ = nullptr;
  QCheckBox* preview_ = nullptr;
  QLabel* size_text_ = nullptr;
  ThumbnailPreviewCanvas* canvas_ = nullptr;
  QPointer<PresetsDialog> presets_dialog_;
  PresetDialogMemory preset_memory_;  // all import options on for a new sheet

  SheetTab tab_ = SheetTab::kNormal;
  bool loading_ = false;  // the controls are being set from the settings
  bool jpeg_preview_ = false;
  int picture_index_ = -2;  // none yet
  std::string path_;
  int quarter_turns_ = 0;
  int crop_x_ = 0, crop_y_ = 0;
  CropDrag drag_;
  bool dragging_ = false;
  std::shared_ptr<PreviewFrame> shown_;
  int frames_shown_ = 0;

  std::unique_ptr<ThumbnailPreviewWorker> worker_;  // last: stopped first
};

}  // namespace tamo
