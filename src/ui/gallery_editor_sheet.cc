/*
 * Keeps the layout controls, the workspace's layout record and the grid in step. A user's change
 * of the counts goes through CountsChanged, a choice of type through ChooseGalleryType and a
 * loaded record through ReloadFromLayout; all three end in ApplyToGrid, which writes the control
 * values into the record and hands them to the grid. While code sets the count fields, loading_
 * holds back the reaction to their change signals. area_ lives only in the sheet, so a reload
 * derives it again.
 */
#include "ui/gallery_editor_sheet.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QShowEvent>

#include "document/storage/gallery_document.h"
#include "ui/choice_panel.h"
#include "ui/color_button.h"
#include "ui/color_chooser.h"
#include "ui/gallery_grid.h"
#include "ui/grid_count_field.h"
#include "ui/help_button_face.h"
#include "ui/multi_line_expander.h"
#include "ui/scale.h"
#include "ui/tbutton.h"
#include "ui/tooltip_manager.h"

namespace tamo {

namespace {

constexpr int kControlsHeight = 34;

}  // namespace

GalleryEditorSheet::GalleryEditorSheet(GalleryDocument& doc, QWidget* parent)
    : QWidget(parent), doc_(doc) {
  setWindowTitle("Editor Sheet");
  setAccessibleName("Editor Sheet");
  ApplySheetPalette(this);
  setAutoFillBackground(true);
  tips_ = std::make_unique<TooltipManager>(this);

  grid_ = new GalleryGrid(doc, this);

  auto* columns = new GridCountField(this);
  auto* rows = new GridCountField(this);
  columns->SetGridHooks(grid_, [this] { return grid_->selection().columns(); });
  rows->SetGridHooks(grid_, [this] { return grid_->selection().rows(); });
  columns_ = columns;
  rows_ = rows;
  columns_->setAccessibleName("Columns");
  rows_->setAccessibleName("Rows");
  tips_->Add(columns_, "Set Number of Columns");
  tips_->Add(rows_, "Set Number of Rows");
  // valueChanged also fires when code calls setValue with a new number, which is why CountsChanged
  // tests loading_.
  connect(columns_, &QSpinBox::valueChanged, this, [this] { CountsChanged(); });
  connect(rows_, &QSpinBox::valueChanged, this, [this] { CountsChanged(); });

  title_ = new QLineEdit(this);
  title_->setAccessibleName("Gallery title");
  tips_->Add(title_, "Edit Gallery Title");
  title_->setText(QString::fromStdString(doc_.workspace().title()));
  // textEdited comes only from typing, not from setText, so SetTitle does not run this handler.
  connect(title_, &QLineEdit::textEdited, this, [this](const QString& t) {
    doc_.workspace().SetTitle(t.toStdString());
    emit titleEdited(t);
  });
  // A title of several lines is edited in the expander over the field.
  auto* expander = new MultiLineExpander(title_);
  connect(expander, &MultiLineExpander::edited, this, [this](const QString& t) {
    doc_.workspace().SetTitle(t.toStdString());
    emit titleEdited(t);
  });

  type_ = MakeGalleryTypePanel(this);
  tips_->Add(type_->combo(), "Select Gallery Style");
  connect(type_.get(), &ChoicePanel::selected, this, [this](int t) { ChooseGalleryType(t); });

  color_ = std::make_unique<ColorButton>(doc_.workspace().layout().background_color,
                                         "Select background color", this);
  color_->hide();
  // colorChosen also arrives after Cancel, with the unchanged colour, so layoutEdited does not
  // prove that the colour differs.
  connect(color_.get(), &ColorButton::colorChosen, this, [this](quint32 c) {
    doc_.SetBackgroundColor(c);
    grid_->SetTableColor(c);
    emit layoutEdited();
  });
  // The colour button stays hidden; the grid's request clicks it from code. The swatch takes the
  // record's colour first, because the chooser opens on the button's own colour.
  connect(grid_, &GalleryGrid::tableColorRequested, this, [this] {
    color_->SetColor(doc_.workspace().layout().background_color);
    color_->button()->Click();
  });

  navigation_ = std::make_unique<TButton>("Buttons...", 0, ButtonKind::kPush, this);
  navigation_->SetTip("Select Buttons for Navigation between pages");
  tips_->Add(navigation_.get(), "Select Buttons for Navigation between pages");
  // The navigation buttons dialog arrives with the settings sheets.
  navigation_->setEnabled(false);
  connect(navigation_.get(), &TButton::activated, this,
          [this] { emit navigationButtonsRequested(); });

  const double s = UiScale(this);
  help_ =
      std::make_unique<TButton>(PaintHelpButtonFace, QSize(ScaledUnits(22, s), ScaledUnits(22, s)),
                                0, ButtonKind::kPush, this);
  help_->SetTip("Show Help Page for This Sheet");
  tips_->Add(help_.get(), "Show Help Page for This Sheet");
  connect(help_.get(), &TButton::activated, this, [this] { emit helpRequested("sheet1.htm"); });

  // All controls and the grid must exist by now. This has to come before MarkLayoutStored: it
  // writes clamped counts and a valid type back into the record, and a snapshot taken earlier
  // would make those corrections look like a user's edit.
  ReloadFromLayout();
  LayOut();
  // The first snapshot: the change test starts from the sheet as created.
  doc_.workspace().MarkLayoutStored();
}

GalleryEditorSheet::~GalleryEditorSheet() = default;

int GalleryEditorSheet::rows() const { return rows_->value(); }
int GalleryEditorSheet::columns() const { return columns_->value(); }
// A list without a selection has index -1, which counts as type 0.
int GalleryEditorSheet::gallery_type() const { return type_->index() < 0 ? 0 : type_->index(); }

QString GalleryEditorSheet::title() const { return title_->text(); }

void GalleryEditorSheet::SetTitle(const QString& title) {
  title_->setText(title);
  doc_.workspace().SetTitle(title.toStdString());
}

// The picture range is known to the grid's selection, not to the controls, so it is copied into
// the record just before the record is copied out.
GalleryLayout GalleryEditorSheet::Snapshot() {
  GalleryLayout& layout = doc_.workspace().layout();
  layout.first_picture = grid_->selection().page_start();
  layout.picture_count = grid_->selection().count();
  return doc_.workspace().CopyOutLayout();
}

Status GalleryEditorSheet::Restore(std::span<const uint8_t> bytes, int version) {
  Status status = doc_.workspace().CopyInLayout(bytes, version);
  // Runs whatever the status is, so the controls show what the record holds even after a failed
  // read.
  ReloadFromLayout();
  return status;
}

void GalleryEditorSheet::ReloadFromLayout() {
  const GalleryLayout& layout = doc_.workspace().layout();
  // Without this guard, setting the columns would run CountsChanged and ApplyToGrid, which would
  // overwrite layout.rows with the old field value before it is read below.
  loading_ = true;
  // Types outside 0 to 3 become 0, and ApplyToGrid writes that back to the record.
  const int type = layout.gallery_type >= 0 && layout.gallery_type <= 3 ? layout.gallery_type : 0;
  type_->Select(type);
  columns_->setValue(ClampGridCount(layout.columns));
  rows_->setValue(ClampGridCount(layout.rows));
  loading_ = false;
  // The rule starts from the type's own starting area, not from the area_ of the layout shown
  // before.
  area_ = AreaAfterRowsOrColumns(type, rows(), columns(), GalleryTypeStartFor(type).area);
  color_->SetColor(layout.background_color);
  grid_->SetTableColor(layout.background_color);
  ApplyToGrid();
}

void GalleryEditorSheet::ChooseGalleryType(int type) {
  const GalleryTypeStart start = GalleryTypeStartFor(type);
  // Needed when the call comes from code; after a pick in the list the index already matches.
  // Select reports nothing, so this method is not entered again.
  if (type_->index() != type) type_->Select(type);
  loading_ = true;
  columns_->setValue(start.columns);
  rows_->setValue(start.rows);
  loading_ = false;
  area_ = start.area;
  ApplyToGrid();
  emit layoutEdited();
}

void GalleryEditorSheet::CountsChanged() {
  if (loading_) return;
  // The previous area is an input of the rule, so the result can depend on earlier edits as well
  // as on the new counts.
  area_ = AreaAfterRowsOrColumns(gallery_type(), rows(), columns(), area_);
  ApplyToGrid();
  emit layoutEdited();
}

void GalleryEditorSheet::ApplyToGrid() {
  GalleryLayout& layout = doc_.workspace().layout();
  layout.rows = rows();
  layout.columns = columns();
  layout.gallery_type = gallery_type();
  grid_->SetGrid(rows(), columns(), gallery_type(), area_);
}

void GalleryEditorSheet::LayOut() {
  const double s = UiScale(this);
  const int y = ScaledUnits(6, s);
  const int h = ScaledUnits(22, s);
  // At scale 1 the columns field starts at 10, the rows at 66, the title at 126 and the type list
  // at 396; the navigation button follows the list's actual width.
  int x = ScaledUnits(10, s);
  columns_->setGeometry(x, y, ScaledUnits(48, s), h);
  x += ScaledUnits(56, s);
  rows_->setGeometry(x, y, ScaledUnits(48, s), h);
  x += ScaledUnits(60, s);
  title_->setGeometry(x, y, ScaledUnits(260, s), h);
  x += ScaledUnits(270, s);
  type_->move(x, y - ScaledUnits(1, s));
  type_->adjustSize();
  x += type_->width() + ScaledUnits(10, s);
  navigation_->move(x, y);
  help_->move(width() - help_->width() - ScaledUnits(6, s), y);
  const int top = ScaledUnits(kControlsHeight, s);
  grid_->setGeometry(0, top, width(), std::max(height() - top, 1));
}

void GalleryEditorSheet::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous show events come from the window system, for instance when a minimised window is
  // restored; they are not reported.
  if (!event->spontaneous()) emit sheetShown();
}

void GalleryEditorSheet::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOut();
}

}  // namespace tamo
