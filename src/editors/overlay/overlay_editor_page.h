// OverlayEditorPage: the "Overlays" page of the advanced settings dialog. It edits a working
// copy (OverlayDraft) of the document's overlay list: the objects list with its placeholder,
// Add Text / Add Image / Delete, Up / Down layer order, every field of the selected object, the
// font chooser, the image browse and a preview of the objects on the current picture (made on
// a worker thread, shown in the preview window). The document's list changes only in Store();
// a page destroyed without it (Cancel) leaves the document as it was. A widget of the user
// interface thread.
#pragma once

#include <QFileDialog>
#include <QFontDialog>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editors/overlay/overlay_editor_rules.h"
#include "editors/overlay/overlay_preview_render.h"
#include "imaging/image_buffer.h"
#include "ui/preview_window.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace tamo {

class ColorButton;
class GalleryDocument;
class OverlayPreviewWorker;
class OverlaySpinBox;
class ResamplerLibrary;

class OverlayEditorPage : public QWidget {
  Q_OBJECT

 public:
  static constexpr char kHelpTopic[] = "overlay.htm";
  static constexpr char kPreviewName[] = "Overlay preview";

  // Requires: `document` and `resampler` outlive the page.
  OverlayEditorPage(GalleryDocument& document, const ResamplerLibrary& resampler,
                    QWidget* parent = nullptr);
  ~OverlayEditorPage() override;

  // The picture Preview stamps: picture `index` of the picture list with its rotation; -1 (the
  // default, or an index out of range) uses the sample "lake.jpg" of the installation folder.
  void SetCurrentPicture(int index) { picture_index_ = index; }
  // The folder the image browse starts in; the host keeps it between openings of the page.
  void SetLastBrowseFolder(const std::string& folder) { browse_folder_ = folder; }
  const std::string& last_browse_folder() const { return browse_folder_; }

  // The dialog's OK: the document's overlay list becomes the page's objects, in order, with the
  // selected index. The page stays usable.
  void Store();

  // The working copy, with the fields of the controls taken in.
  const OverlayDraft& draft();

  // The controls, for the host and for tests.
  QListWidget* list() const { return list_; }
  QGroupBox* list_frame() const { return list_frame_; }
  QPushButton* add_text_button() const { return add_text_; }
  QPushButton* add_image_button() const { return add_image_; }
  QPushButton* delete_button() const { return delete_; }
  QPushButton* up_button() const { return up_; }
  QPushButton* down_button() const { return down_; }
  QPushButton* preview_button() const { return preview_; }
  QComboBox* position_box() const { return position_; }
  OverlaySpinBox* offset_x_edit() const { return offset_x_; }
  OverlaySpinBox* offset_y_edit() const { return offset_y_; }
  OverlaySpinBox* opacity_edit() const { return opacity_; }
  QGroupBox* text_group() const { return text_group_; }
  QLineEdit* text_edit() const { return text_; }
  QPushButton* font_button() const { return font_; }
  ColorButton* text_color_button() const { return text_color_; }
  QCheckBox* antialias_box() const { return antialias_; }
  QGroupBox* image_group() const { return image_group_; }
  QLineEdit* path_edit() const { return path_; }
  QToolButton* browse_button() const { return browse_; }
  QCheckBox* alpha_box() const { return alpha_; }
  QGroupBox* background_group() const { return background_group_; }
  QCheckBox* enable_box() const { return enable_; }
  QCheckBox* round_box() const { return round_; }
  QCheckBox* full_width_box() const { return full_width_; }
  OverlaySpinBox* margin_x_edit() const { return margin_x_; }
  OverlaySpinBox* margin_y_edit() const { return margin_y_; }
  ColorButton* background_color_button() const { return background_color_; }
  OverlaySpinBox* background_opacity_edit() const { return background_opacity_; }
  // The choosers while they are open (else null).
  QFontDialog* font_dialog() const { return font_dialog_; }
  QFileDialog* browse_dialog() const { return browse_dialog_; }
  // The last preview picture shown (empty before the first), the texts it was stamped with
  // (each text object's, expanded for the picture), and how many were shown.
  const ImageBuffer& preview_picture() const { return preview_picture_; }
  const std::vector<std::string>& preview_texts() const { return preview_texts_; }
  int previews_shown() const { return previews_shown_; }

 signals:
  // A preview arrived in the preview window.
  void previewShown();

 private:
  void BuildControls();
  void FillList();
  void ShowEmptyState();
  void ShowObject();
  void TakeFields();
  void UpdateButtons();
  void UpdateBackgroundStates();
  void UpdateCount();
  void RewriteEntry(int index);

  void OnSelectionChanged(int row);
  void OnAddText();
  void OnAddImage();
  void OnDelete();
  void OnMove(bool up);
  void OnFont();
  void OnBrowse();
  void OnBrowseChosen(const QString& file);
  void OnPreview();
  void ShowPreview(uint64_t generation, OverlayPreviewResult result);

  GalleryDocument& document_;
  const ResamplerLibrary& resampler_;
  OverlayDraft draft_;
  int picture_index_ = -1;
  std::string browse_folder_;
  bool showing_ = false;  // controls are being filled: their signals change nothing

  QGroupBox* list_frame_ = nullptr;
  QListWidget* list_ = nullptr;
  QPushButton* add_text_ = nullptr;
  QPushButton* add_image_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* up_ = nullptr;
  QPushButton* down_ = nullptr;
  QPushButton* preview_ = nullptr;
  QComboBox* position_ = nullptr;
  OverlaySpinBox* offset_x_ = nullptr;
  OverlaySpinBox* offset_y_ = nullptr;
  OverlaySpinBox* opacity_ = nullptr;
  QGroupBox* text_group_ = nullptr;
  QLineEdit* text_ = nullptr;
  QPushButton* font_ = nullptr;
  ColorButton* text_color_ = nullptr;
  QCheckBox* antialias_ = nullptr;
  QGroupBox* image_group_ = nullptr;
  QLineEdit* path_ = nullptr;
  QToolButton* browse_ = nullptr;
  QCheckBox* alpha_ = nullptr;
  QGroupBox* background_group_ = nullptr;
  QCheckBox* enable_ = nullptr;
  QCheckBox* round_ = nullptr;
  QCheckBox* full_width_ = nullptr;
  OverlaySpinBox* margin_x_ = nullptr;
  OverlaySpinBox* margin_y_ = nullptr;
  ColorButton* background_color_ = nullptr;
  OverlaySpinBox* background_opacity_ = nullptr;
  QPointer<QFontDialog> font_dialog_;
  QPointer<QFileDialog> browse_dialog_;

  uint64_t preview_generation_ = 0;
  ImageBuffer preview_picture_;
  std::vector<std::string> preview_texts_;
  int previews_shown_ = 0;
  QPointer<PreviewWindow> preview_window_;
  std::unique_ptr<OverlayPreviewWorker> worker_;
};

}  // namespace tamo
