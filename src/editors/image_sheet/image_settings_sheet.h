// ImageSettingsSheet: the "Image Settings Window" sheet of the main window. Its controls edit
// the open GalleryDocument's ImageSettings in place (resize type and size, JPEG quality, the
// image pages' border, background and navigation); the thumbnail link target of the advanced
// settings decides which controls are available. Beside them a preview shows the current
// picture's full-size image as the build makes it, with the JPEG round trip and its byte count
// while "Preview JPEG Image Quality" is ticked. Decoding, resizing and measuring run on the
// sheet's JpegSizeWorker, the background image is decoded on its BackgroundLoader; results come
// back by queued call and stale ones are dropped.
// A widget of the user interface thread; `doc` and `resampler` must outlive it.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "editors/image_sheet/rules/background_loader.h"
#include "editors/image_sheet/rules/jpeg_size_worker.h"
#include "editors/image_sheet/rules/sheet_edits.h"
#include "generator/driver/prepare_context.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;

namespace tamo {

class ColorButton;
class GalleryDocument;
class Hyperlink;
class ImageSheetPreview;
class Slider;
class TButton;

class ImageSettingsSheet : public QWidget {
  Q_OBJECT

 public:
  ImageSettingsSheet(GalleryDocument& doc, const ResamplerLibrary& resampler,
                     QWidget* parent = nullptr);
  ~ImageSettingsSheet() override;

  // Shows a picture (empty path: none) with its stored quarter turns and crop offsets; the
  // same picture and turns again changes nothing.
  void SetCurrentPicture(const QString& path, int quarter_turns, int crop_x = 0, int crop_y = 0);
  // Whether "Next Image" and "Previous Image" have somewhere to go.
  void SetNeighbours(bool has_previous, bool has_next);

  // Reads the record, the link target and the preferences again (after a workspace was loaded,
  // the record replaced, or the link target or "Resize small pictures" changed): every control,
  // the enabling, the background image (a path that can't be loaded is cleared) and the
  // preview.
  void Refresh();

  // The build context's image-page values (the record must stay while they are used).
  ImagePageValues BuildValues() const;
  // The full-size bounds, 0 = unbounded.
  Size FullSizeBoundsNow() const;
  // The image pages' background colour, or nothing while it is not used or there are no image
  // pages.
  std::optional<uint32_t> BackgroundColor() const;
  // Colours taken from a colour picker elsewhere.
  void SetBackgroundColor(uint32_t color);
  void SetBorderColor(uint32_t color);

  bool modified() const { return modified_; }
  void SetModified(bool modified) { modified_ = modified; }

  // The latest JPEG size shown (0: none).
  int shown_bytes() const { return shown_bytes_; }

  // The controls, for the window that hosts the sheet and for tests.
  QComboBox* resize_type_box() const { return resize_type_; }
  QSpinBox* width_edit() const { return width_; }
  QSpinBox* height_edit() const { return height_; }
  Slider* quality_slider() const { return quality_; }
  QCheckBox* preview_check() const { return preview_; }
  QLabel* size_label() const { return size_text_; }
  QLabel* zoom_label() const { return zoom_text_; }
  QCheckBox* border_check() const { return border_; }
  QSpinBox* border_width_edit() const { return border_width_; }
  ColorButton* border_color_button() const { return border_color_; }
  QCheckBox* background_color_check() const { return use_color_; }
  ColorButton* background_color_button() const { return background_color_; }
  QCheckBox* background_image_check() const { return use_image_; }
  QLineEdit* background_file_field() const { return background_file_; }
  QPushButton* background_browse_button() const { return browse_; }
  TButton* navigation_button() const { return navigation_; }
  QLabel* note_label() const { return note_; }
  Hyperlink* here_link() const { return here_; }
  ImageSheetPreview* preview() const { return preview_area_; }
  // The context menu while it is open (else null).
  QMenu* context_menu() const { return menu_; }

 signals:
  // Every edit of the record.
  void settingsChanged();
  // The "here" link: open the "Link Thumbnail To" setting.
  void linkSettingRequested();
  // The navigation picker: edit the image pages' NavigationSetup.
  void navigationRequested();
  // Double-click on the picture or "View Original".
  void showOriginalRequested(const QString& path, int quarter_turns);
  void nextPictureRequested();
  void previousPictureRequested();
  // After a worker result was shown.
  void previewUpdated();
  // After the background image loader's result was taken: the picture shown, or the path
  // dropped because the file can't be loaded.
  void backgroundImageTaken();

 private:
  void BuildControls();
  void Connect();
  ImageSettings& settings();
  const ImageSettings& settings() const;
  void Edited();
  void ApplyEnabling();
  void ShowValues();
  void UpdateLook();
  // Starts loading the record's background image on the loader (see TakeBackgroundImage).
  void LoadBackgroundImage();
  void TakeBackgroundImage();
  void ReadSizeEdits();
  void SetQuality(int quality);
  // A new request to the worker for the current picture and settings.
  void Recompute();
  void TakeResult();
  void ShowTexts();
  void OnDoubleClick(int hit);
  void OnContextMenu(int hit, QPoint global);
  void ChooseBackgroundImage();

  GalleryDocument& doc_;
  std::unique_ptr<JpegSizeWorker> worker_;

  QString path_;
  int turns_ = -1;
  int crop_x_ = 0, crop_y_ = 0;
  bool has_previous_ = false, has_next_ = false;
  uint64_t latest_ = 0;
  SizeResult shown_;
  int shown_bytes_ = 0;
  bool modified_ = false;
  bool refreshing_ = false;
  bool tick_on_choice_ = false;
  SheetEnabling enabling_;
  std::unique_ptr<BackgroundLoader> background_loader_;
  uint64_t background_latest_ = 0;  // the load awaited, 0: none
  std::string background_path_;     // the file the shown background comes from

  QComboBox* resize_type_ = nullptr;
  QSpinBox* width_ = nullptr;
  QSpinBox* height_ = nullptr;
  Slider* quality_ = nullptr;
  QLabel* quality_value_ = nullptr;
  QCheckBox* preview_ = nullptr;
  QLabel* size_text_ = nullptr;
  QLabel* zoom_text_ = nullptr;
  QCheckBox* border_ = nullptr;
  QSpinBox* border_width_ = nullptr;
  ColorButton* border_color_ = nullptr;
  QCheckBox* use_color_ = nullptr;
  ColorButton* background_color_ = nullptr;
  QCheckBox* use_image_ = nullptr;
  QLineEdit* background_file_ = nullptr;
  QPushButton* browse_ = nullptr;
  QLabel* navigation_label_ = nullptr;
  TButton* navigation_ = nullptr;
  QLabel* note_ = nullptr;
  QLabel* change_it_ = nullptr;
  Hyperlink* here_ = nullptr;
  ImageSheetPreview* preview_area_ = nullptr;
  QMenu* menu_ = nullptr;
};

}  // namespace tamo
