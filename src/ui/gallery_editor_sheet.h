// The gallery editor sheet ("Editor Sheet"): the side controls that edit the index-page layout
// (columns, rows, gallery title, gallery type, the table background colour and the navigation
// buttons button, the help button) around the gallery grid and its page navigator. It edits the
// workspace's GalleryLayout in place, takes the layout snapshots for saving and restores a
// loaded one. A widget of the user interface thread.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <span>

#include "document/gallery_layout.h"
#include "platform/result.h"
#include "ui/rules/gallery_geometry.h"

class QLineEdit;
class QSpinBox;

namespace tamo {

class ChoicePanel;
class ColorButton;
class GalleryDocument;
class GalleryGrid;
class TButton;
class TooltipManager;

class GalleryEditorSheet : public QWidget {
  Q_OBJECT

 public:
  explicit GalleryEditorSheet(GalleryDocument& doc, QWidget* parent = nullptr);
  ~GalleryEditorSheet() override;

  GalleryGrid* grid() const { return grid_; }

  // The layout for saving (it also becomes the copy the change test compares with).
  GalleryLayout Snapshot();
  // A layout read from a file of format `version`; the controls and the grid follow it.
  Status Restore(std::span<const uint8_t> bytes, int version);
  // The controls and the grid take the workspace's layout record as it is now.
  void ReloadFromLayout();

  QString title() const;
  void SetTitle(const QString& title);

  int rows() const;
  int columns() const;
  int gallery_type() const;
  ThumbnailArea area() const { return area_; }
  // Chooses a gallery type as the list does: rows, columns and thumbnail area follow.
  void ChooseGalleryType(int type);

  QSpinBox* columns_field() const { return columns_; }
  QSpinBox* rows_field() const { return rows_; }
  QLineEdit* title_field() const { return title_; }
  ChoicePanel* type_list() const { return type_.get(); }
  ColorButton* color_picker() const { return color_.get(); }
  TButton* navigation_button() const { return navigation_.get(); }
  TButton* help_button() const { return help_.get(); }

 signals:
  // The layout record changed (rows, columns, type, colour): the main window's change test
  // may now differ.
  void layoutEdited();
  void titleEdited(const QString& title);
  void helpRequested(const QString& topic);
  void navigationButtonsRequested();
  // The sheet is shown: the main window gives it the frame background settings again.
  void sheetShown();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Columns or rows were set by the user: clamp, follow the area rule, re-lay the grid.
  void CountsChanged();
  void ApplyToGrid();
  void LayOut();

  GalleryDocument& doc_;
  GalleryGrid* grid_ = nullptr;
  QSpinBox* columns_ = nullptr;
  QSpinBox* rows_ = nullptr;
  QLineEdit* title_ = nullptr;
  std::unique_ptr<ChoicePanel> type_;
  std::unique_ptr<ColorButton> color_;
  std::unique_ptr<TButton> navigation_;
  std::unique_ptr<TButton> help_;
  std::unique_ptr<TooltipManager> tips_;
  ThumbnailArea area_;
  bool loading_ = false;
};

}  // namespace tamo
