/*
 * Puts the open document's image settings on screen and writes each user edit straight back into
 * that record. An edit handler stores its value, calls Edited() to raise the change flags and emit
 * settingsChanged(), then calls UpdateLook() for what the preview draws around the picture,
 * Recompute() for what the worker has to render again, or both. ShowValues() runs the other way,
 * from record to controls, with refreshing_ set so that the handlers ignore the signals it causes.
 * Worker and loader results arrive later by queued call and are accepted only if their request
 * number is still the awaited one. Refresh() ties these steps together and must run after the
 * record or the link target changes from outside.
 */
#include "editors/image_sheet/image_settings_sheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

#include "document/fixed_text.h"
#include "document/storage/gallery_document.h"
#include "editors/image_sheet/image_sheet_preview.h"
#include "editors/image_sheet/rules/build_values.h"
#include "editors/image_sheet/rules/preview_layout.h"
#include "ui/color_button.h"
#include "ui/hyperlink.h"
#include "ui/slider.h"
#include "ui/tbutton.h"

namespace tamo {
namespace {

constexpr int kMaxSide = 20000;

// Bottom-up blue-green-red-alpha rows as an opaque top-down QImage.
QImage ToQImage(const ImageBuffer& image) {
  if (image.empty()) return {};
  // Format_RGB32 holds four bytes per pixel, blue first on little-endian machines, and ignores the
  // fourth, so rows are copied without touching single pixels. The copy below needs stride() to be
  // no longer than a QImage line of 4 * width bytes.
  QImage out(image.width(), image.height(), QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    std::memcpy(out.scanLine(y), image.RowFromTop(y), image.stride());
  }
  return out;
}

QSpinBox* MakeSpin(int step, int minimum, int maximum, const QString& tip, QWidget* parent) {
  auto* spin = new QSpinBox(parent);
  spin->setRange(minimum, maximum);
  spin->setSingleStep(step);
  // With tracking off, the box does not emit valueChanged for half-typed numbers.
  spin->setKeyboardTracking(false);
  spin->setToolTip(tip);
  spin->setAccessibleDescription(tip);
  return spin;
}

// Returns the pointer it was given with its concrete type, so a control can be created, tipped and
// assigned in one expression. The tip doubles as the accessible description for screen readers.
template <typename W>
W* Tipped(W* widget, const QString& tip) {
  widget->setToolTip(tip);
  widget->setAccessibleDescription(tip);
  return widget;
}

}  // namespace

ImageSettingsSheet::ImageSettingsSheet(GalleryDocument& doc, const ResamplerLibrary& resampler,
                                       QWidget* parent)
    : QWidget(parent), doc_(doc) {
  setObjectName("Image Settings Window");
  BuildControls();
  Connect();
  // The worker reports from its own thread; the sheet takes the result on its own.
  worker_ = std::make_unique<JpegSizeWorker>(resampler, [this] {
    // `this` is the context object of the queued call, so Qt runs the lambda on the sheet's thread
    // and discards it if the sheet is destroyed first.
    QMetaObject::invokeMethod(
        this, [this] { TakeResult(); }, Qt::QueuedConnection);
  });
  background_loader_ = std::make_unique<BackgroundLoader>([this] {
    QMetaObject::invokeMethod(
        this, [this] { TakeBackgroundImage(); }, Qt::QueuedConnection);
  });
  // Has to come last: it fills the controls, and LoadBackgroundImage() uses background_loader_
  // without a null check.
  Refresh();
}

// The workers are stopped and joined before the controls go.
ImageSettingsSheet::~ImageSettingsSheet() {
  // Both callbacks capture `this` and post to it, so neither thread may outlive the sheet.
  background_loader_.reset();
  worker_.reset();
}

// The record is fetched from the document at each use and the sheet keeps no copy, so an edit is
// in the document at once.
ImageSettings& ImageSettingsSheet::settings() { return doc_.image_settings(); }
const ImageSettings& ImageSettingsSheet::settings() const { return doc_.image_settings(); }

// The positions and colours given here are placeholders that Refresh() replaces at the end of the
// constructor. Nothing is connected yet, so setting them cannot reach the record.
void ImageSettingsSheet::BuildControls() {
  resize_type_ = Tipped(new QComboBox(this), "Resize Type for Full-size Images");
  // The order is part of the data: the item index is stored as resize_type, so 0 is None, 1 Best
  // Fit, 2 Fixed Width and 3 Fixed Height. Reordering the names would change the meaning of stored
  // settings.
  for (const char* name : {"None", "Best Fit", "Fixed Width", "Fixed Height"}) {
    resize_type_->addItem(QString("Resize - ") + name);
  }
  width_ = MakeSpin(50, 0, kMaxSide, "Set Image Width", this);
  height_ = MakeSpin(50, 0, kMaxSide, "Set Image Height", this);

  quality_ = Tipped(new Slider(Qt::Horizontal, this), "Set JPEG Quality/Size for Image File");
  ScrollInfo info;
  info.mask = kScrollRange | kScrollPage | kScrollPosition;
  info.minimum = 0;
  info.maximum = 100;
  info.page = 10;
  info.position = 80;
  quality_->SetScrollInfo(info);
  quality_value_ = new QLabel(this);
  // Room for the widest value, so the layout does not shift while the slider moves.
  quality_value_->setMinimumWidth(fontMetrics().horizontalAdvance("100") + 4);
  preview_ =
      Tipped(new QCheckBox("Preview JPEG Image Quality ", this), "Preview JPEG Image Quality ");
  size_text_ = Tipped(new QLabel(this), "JPEG Image File Size, in bytes ");
  zoom_text_ = new QLabel(this);

  border_ = Tipped(new QCheckBox("Border:", this), "Draw Border around Image");
  border_width_ = MakeSpin(1, 0, 100, "Set Border Width in Pixels", this);
  border_color_ = new ColorButton(0xFFFFFF, "Border Color", this);
  border_color_->SetTip("Select Border Color");
  use_color_ =
      Tipped(new QCheckBox("Background Color", this), "Use Background Color in Image page");
  background_color_ = new ColorButton(0xFFFFFF, "Background Color", this);
  background_color_->SetTip("Select Background Color for Image page");
  use_image_ =
      Tipped(new QCheckBox("Background Image:", this), "Use Background Image in Image page");
  background_file_ = new QLineEdit(this);
  // The field shows a file name without its folder, so typed text could not serve as a path; a new
  // file comes in through ChooseBackgroundImage().
  background_file_->setReadOnly(true);
  browse_ = Tipped(new QPushButton("...", this), "Select Background Image for Image page");
  browse_->setFixedWidth(fontMetrics().horizontalAdvance("...") + 16);
  navigation_label_ = new QLabel("Navigation:", this);
  navigation_ = new TButton("Buttons...", 0, ButtonKind::kPush, this);
  navigation_->SetTip("Select Navigation Layout for Image page");
  note_ = new QLabel(this);
  note_->setWordWrap(true);
  change_it_ = new QLabel("You can change it", this);
  here_ = new Hyperlink("here", "", this);
  here_->SetNotifyOwner(true);

  preview_area_ = new ImageSheetPreview(this);

  auto* grid = new QGridLayout;
  // `row` advances with the last widget of each grid line, so a line can be inserted without
  // renumbering those below it.
  int row = 0;
  grid->addWidget(resize_type_, row++, 0, 1, 3);
  grid->addWidget(new QLabel("Width:", this), row, 0);
  grid->addWidget(width_, row++, 1, 1, 2);
  grid->addWidget(new QLabel("Height:", this), row, 0);
  grid->addWidget(height_, row++, 1, 1, 2);
  grid->addWidget(new QLabel("Quality:", this), row, 0);
  grid->addWidget(quality_, row, 1);
  grid->addWidget(quality_value_, row++, 2);
  grid->addWidget(preview_, row++, 0, 1, 3);
  grid->addWidget(size_text_, row++, 0, 1, 3);
  grid->addWidget(border_, row, 0);
  grid->addWidget(border_width_, row, 1);
  grid->addWidget(border_color_, row++, 2);
  grid->addWidget(use_color_, row, 0, 1, 2);
  grid->addWidget(background_color_, row++, 2);
  grid->addWidget(use_image_, row++, 0, 1, 3);
  auto* file_row = new QHBoxLayout;
  file_row->addWidget(background_file_);
  file_row->addWidget(browse_);
  grid->addLayout(file_row, row++, 0, 1, 3);
  grid->addWidget(navigation_label_, row, 0);
  grid->addWidget(navigation_, row++, 1, 1, 2);
  grid->addWidget(note_, row++, 0, 1, 3);
  auto* link_row = new QHBoxLayout;
  link_row->addWidget(change_it_);
  link_row->addWidget(here_);
  link_row->addStretch();
  grid->addLayout(link_row, row++, 0, 1, 3);
  // `row` is now one past the last line; giving that empty row the stretch keeps the controls
  // together at the top.
  grid->setRowStretch(row, 1);

  auto* right = new QVBoxLayout;
  right->addWidget(preview_area_, 1);
  right->addWidget(zoom_text_);

  auto* top = new QHBoxLayout(this);
  top->addLayout(grid);
  // The preview side has stretch 1 and the grid 0, so extra window width goes to the preview.
  top->addLayout(right, 1);
}

void ImageSettingsSheet::Connect() {
  connect(resize_type_, &QComboBox::currentIndexChanged, this, [this](int index) {
    // Qt emits this signal for changes made by code too, and with index -1 when nothing is
    // selected; neither may reach the record.
    if (refreshing_ || index < 0 || index == settings().resize_type) return;
    settings().resize_type = index;
    Edited();
    // Which size boxes can be edited depends on the resize type just stored.
    ApplyEnabling();
    Recompute();
  });
  // editingFinished comes with Enter or loss of focus, so a half-typed size does not start a new
  // resize. It also comes when nothing was changed, which ReadSizeEdits() sorts out.
  connect(width_, &QSpinBox::editingFinished, this, [this] { ReadSizeEdits(); });
  connect(height_, &QSpinBox::editingFinished, this, [this] { ReadSizeEdits(); });
  connect(quality_, &Slider::scrolled, this,
          [this](int, int position) { SetQuality(QualityForSliderPosition(position)); });
  connect(preview_, &QCheckBox::toggled, this, [this](bool on) {
    if (refreshing_) return;
    settings().quality_preview = on ? 1 : 0;
    Edited();
    Recompute();
  });
  connect(border_, &QCheckBox::toggled, this, [this](bool on) {
    if (refreshing_) return;
    settings().draw_border = on ? 1 : 0;
    Edited();
    // The worker's request carries no border fields, so a border edit needs no Recompute().
    UpdateLook();
  });
  connect(border_width_, &QSpinBox::editingFinished, this, [this] {
    const int w = ClampBorderWidth(border_width_->value());
    // Merely leaving the box also ends up here; an equal width must not mark the document as
    // modified.
    if (refreshing_ || w == settings().border_width) return;
    settings().border_width = w;
    Edited();
    UpdateLook();
  });
  connect(border_color_, &ColorButton::colorChosen, this, [this](quint32 c) {
    // A colour chosen from the menu ticks its box; a cancelled chooser leaves it as it was.
    if (tick_on_choice_ && border_color_->last_choice_accepted()) border_->setChecked(true);
    // Reset whether the choice was accepted or cancelled, so that a later click on the button
    // itself does not tick the box.
    tick_on_choice_ = false;
    SetBorderColor(c);
  });
  connect(use_color_, &QCheckBox::toggled, this, [this](bool on) {
    if (refreshing_) return;
    SetUseBackgroundColor(settings(), on);
    Edited();
    // The helper has worked on the whole record, so the controls are read from it again rather
    // than trusting the one box that was clicked. The toggles this causes are ignored through
    // refreshing_.
    ShowValues();
    UpdateLook();
  });
  connect(background_color_, &ColorButton::colorChosen, this, [this](quint32 c) {
    if (tick_on_choice_ && background_color_->last_choice_accepted()) use_color_->setChecked(true);
    tick_on_choice_ = false;
    SetBackgroundColor(c);
  });
  connect(use_image_, &QCheckBox::toggled, this, [this](bool on) {
    if (refreshing_) return;
    SetUseBackgroundImage(settings(), on);
    Edited();
    ShowValues();
    UpdateLook();
  });
  connect(browse_, &QPushButton::clicked, this, [this] { ChooseBackgroundImage(); });
  connect(navigation_, &TButton::activated, this, [this] { emit navigationRequested(); });
  connect(here_, &Hyperlink::activated, this, [this] { emit linkSettingRequested(); });
  connect(preview_area_, &ImageSheetPreview::doubleClicked, this,
          [this](PreviewHit hit) { OnDoubleClick(static_cast<int>(hit)); });
  connect(preview_area_, &ImageSheetPreview::contextMenuAt, this,
          [this](PreviewHit hit, QPoint at) { OnContextMenu(static_cast<int>(hit), at); });
  // The zoom text depends on the preview's layout, so it is rewritten when that changes, for
  // example after a resize, without a new worker result.
  connect(preview_area_, &ImageSheetPreview::layoutChanged, this, [this] { ShowTexts(); });
}

// Call this after the new value is in the record, because listeners of settingsChanged() may read
// it at once. The preview is not yet updated when they run. modified_ belongs to the sheet and is
// cleared through SetModified(), separately from the workspace's flag.
void ImageSettingsSheet::Edited() {
  modified_ = true;
  doc_.workspace().flags().settings_modified = true;
  emit settingsChanged();
}

void ImageSettingsSheet::Refresh() {
  // Worked out first because ApplyEnabling() and UpdateLook() below read enabling_; the next line
  // also mirrors its no-pages state into the record.
  enabling_ = EnablingForLinkTarget(doc_.workspace().advanced().link_target);
  settings().no_image_pages = enabling_.no_image_pages ? 1 : 0;
  LoadBackgroundImage();
  ShowValues();
  ApplyEnabling();
  UpdateLook();
  Recompute();
}

void ImageSettingsSheet::ShowValues() {
  // The setters below emit their signals synchronously, so the flag covers them all. It is a plain
  // bool without nesting: the end of this method clears it, so a caller must not rely on it
  // staying set across the call.
  refreshing_ = true;
  const ImageSettings& s = settings();
  // A stored type outside the list is clamped for display only: 7 shows as 3, Fixed Height, while
  // the record keeps 7.
  resize_type_->setCurrentIndex(std::clamp(s.resize_type, 0, 3));
  width_->setValue(s.width);
  height_->setValue(s.height);
  quality_->SetPosition(SliderPositionForQuality(s.quality));
  quality_value_->setText(QString::number(s.quality));
  preview_->setChecked(s.quality_preview != 0);
  border_->setChecked(s.draw_border != 0);
  border_width_->setValue(s.border_width);
  border_color_->SetColor(s.border_color);
  use_color_->setChecked(s.use_background_color != 0);
  background_color_->SetColor(s.background_color);
  use_image_->setChecked(s.use_background_image != 0);
  // The field shows the file name only.
  const QString path = QString::fromUtf8(TextOf(s.background_image));
  // Cuts after the last separator of either kind. In "C:\pics\bg.jpg" the slash gives -1 and the
  // backslash 7, so the text starts at 8: "bg.jpg". Without a separator, -1 + 1 = 0 keeps the
  // whole text.
  background_file_->setText(path.mid(std::max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1));
  refreshing_ = false;
}

void ImageSettingsSheet::ApplyEnabling() {
  const bool image = enabling_.image_controls, page = enabling_.page_controls;
  resize_type_->setEnabled(image);
  // Two conditions meet here: the link target must leave the image controls available, and the
  // resize type must use this side.
  width_->setEnabled(image && WidthEditEnabled(settings().resize_type));
  height_->setEnabled(image && HeightEditEnabled(settings().resize_type));
  quality_->setEnabled(image);
  quality_value_->setEnabled(image);
  preview_->setEnabled(image);
  for (QWidget* w :
       std::initializer_list<QWidget*>{border_, border_width_, border_color_, use_color_,
                                       background_color_, use_image_, background_file_, browse_}) {
    w->setEnabled(page);
  }
  navigation_label_->setEnabled(enabling_.navigation);
  navigation_->setEnabled(enabling_.navigation);
  note_->setText(QString::fromStdString(enabling_.note));
  // The note, "You can change it" and the link form one sentence, so they appear and disappear
  // together.
  const bool noted = !enabling_.note.empty();
  note_->setVisible(noted);
  change_it_->setVisible(noted);
  here_->setVisible(noted);
}

// Hands the preview a fresh description built from the record, without decoding or resizing. The
// background picture itself is not part of it; that goes through SetBackgroundImage().
void ImageSettingsSheet::UpdateLook() {
  const ImageSettings& s = settings();
  PreviewLook look;
  look.image_pages = !enabling_.no_image_pages;
  look.use_background_color = s.use_background_color != 0;
  look.background_color = s.background_color;
  look.use_background_image = s.use_background_image != 0;
  look.draw_border = s.draw_border != 0;
  look.border_width = s.border_width;
  look.border_color = s.border_color;
  preview_area_->SetLook(look, s, doc_.workspace().preferences().resize_small != 0);
}

void ImageSettingsSheet::LoadBackgroundImage() {
  const std::string path(TextOf(settings().background_image));
  // Another file's picture is not shown while this one loads; the same file's stays.
  if (path != background_path_) {
    background_path_ = path;
    preview_area_->SetBackgroundImage(QImage());
  }
  if (path.empty()) {
    // With 0 awaited, a load that is still running no longer matches when it reports, and
    // TakeBackgroundImage() drops it.
    background_latest_ = 0;
    return;
  }
  // Requested even when the path is unchanged, so a Refresh() notices a file that has since been
  // altered or removed.
  background_latest_ = background_loader_->Request(path);
}

void ImageSettingsSheet::TakeBackgroundImage() {
  BackgroundLoad load = background_loader_->Result();
  if (load.request != background_latest_) return;  // a newer load is on its way
  background_latest_ = 0;
  ImageSettings& s = settings();
  // The record may have received another path since the request without LoadBackgroundImage()
  // having run again; this picture would then not be the record's.
  if (load.path != TextOf(s.background_image)) return;
  if (load.image) {
    preview_area_->SetBackgroundImage(ToQImage(*load.image));
  } else {
    // A background that can't be loaded is dropped, with its tick.
    s.background_image[0] = '\0';
    s.use_background_image = 0;
    // Kept in step with the emptied record, so choosing the same file again counts as a new path.
    background_path_.clear();
    preview_area_->SetBackgroundImage(QImage());
    ShowValues();
    UpdateLook();
  }
  emit backgroundImageTaken();
}

void ImageSettingsSheet::ReadSizeEdits() {
  if (refreshing_) return;
  // Both boxes are passed whichever one was finished. On a reset the boxes are filled from the
  // record again and nothing is marked as edited.
  switch (ApplySizeEdits(settings(), width_->value(), height_->value())) {
    case SizeEditResult::kReset:
      ShowValues();
      return;
    case SizeEditResult::kUnchanged:
      return;
    case SizeEditResult::kStored:
      Edited();
      UpdateLook();
      Recompute();
      return;
  }
}

void ImageSettingsSheet::SetQuality(int quality) {
  // Before the guard, so the number beside the slider follows it even when the quality is already
  // the stored one.
  quality_value_->setText(QString::number(quality));
  if (refreshing_ || quality == settings().quality) return;
  settings().quality = quality;
  Edited();
  Recompute();
}

// Also the entry for colours picked elsewhere, so the button is updated before the equality check.
// The colour is stored without ticking the box that puts it to use.
void ImageSettingsSheet::SetBackgroundColor(uint32_t color) {
  background_color_->SetColor(color);
  if (color == settings().background_color) return;
  settings().background_color = color;
  Edited();
  UpdateLook();
}

void ImageSettingsSheet::SetBorderColor(uint32_t color) {
  border_color_->SetColor(color);
  if (color == settings().border_color) return;
  settings().border_color = color;
  Edited();
  UpdateLook();
}

void ImageSettingsSheet::SetCurrentPicture(const QString& path, int quarter_turns, int crop_x,
                                           int crop_y) {
  // `& 3` reduces turns to 0-3: 5 becomes 1 and -1 becomes 3. turns_ starts at -1, which no
  // reduced value equals, so the first call gets through even for an empty path. Crop offsets are
  // not compared and are taken only along with a new path or turn.
  if (path == path_ && (quarter_turns & 3) == turns_) return;
  path_ = path;
  turns_ = quarter_turns & 3;
  crop_x_ = crop_x;
  crop_y_ = crop_y;
  Recompute();
}

// Read when a context menu is built; a menu already open keeps its state.
void ImageSettingsSheet::SetNeighbours(bool has_previous, bool has_next) {
  has_previous_ = has_previous;
  has_next_ = has_next;
}

void ImageSettingsSheet::Recompute() {
  if (!worker_) return;
  // The request is filled with values from the record, the preferences and a snapshot of the
  // effects, so the worker does not need to read the document from its own thread.
  const ImageSettings& s = settings();
  SizeRequest r;
  r.picture.path = path_.toStdString();
  // turns_ is still -1 until a picture has been set.
  r.picture.quarter_turns = std::max(turns_, 0);
  r.picture.resize_type = s.resize_type;
  r.picture.width = s.width;
  r.picture.height = s.height;
  r.picture.resize_small = doc_.workspace().preferences().resize_small != 0;
  r.picture.thumbnails = doc_.effects().Snapshot();
  r.picture.crop_x = crop_x_;
  r.picture.crop_y = crop_y_;
  r.quality = s.quality;
  r.measure = s.quality_preview != 0;
  // Saved now because `r` is moved into the worker on the next line.
  const bool measure = r.measure;
  latest_ = worker_->Request(std::move(r));
  // Without measuring no byte count will follow, so the old one is removed at once. With measuring
  // on it stays until TakeResult() replaces it.
  if (!measure) {
    shown_bytes_ = 0;
    ShowTexts();
  }
}

void ImageSettingsSheet::TakeResult() {
  SizeResult r = worker_->Result();
  if (r.request != latest_ || !r.image) return;  // a newer request is on its way
  QImage shown;
  // A measured quality means the JPEG round trip was made, so the worker's display copy is shown
  // instead of the plain resized image. ToQImage() copies the pixels inside the callback, and the
  // reference is not used after it.
  if (r.measured_quality >= 0) {
    worker_->WithDisplayCopy([&](const ImageBuffer& copy) { shown = ToQImage(copy); });
  } else {
    shown = ToQImage(*r.image);
  }
  shown_bytes_ = r.bytes;
  // `r` is moved from here on; the picture's dimensions below are therefore read from shown_.
  shown_ = std::move(r);
  preview_area_->SetPicture(shown, {shown_.image->width(), shown_.image->height()});
  ShowTexts();
  emit previewUpdated();
}

void ImageSettingsSheet::ShowTexts() {
  size_text_->setText(QString::fromStdString(FileSizeText(shown_bytes_)));
  const Size result = preview_area_->result();
  // Without a picture laid out the width is 0 and the zoom text is blank.
  zoom_text_->setText(result.width > 0
                          ? QString::fromStdString(ZoomText(result, preview_area_->layout().zoom))
                          : QString());
}

ImagePageValues ImageSettingsSheet::BuildValues() const {
  return ImagePageValuesFromSheet(settings());
}

Size ImageSettingsSheet::FullSizeBoundsNow() const { return FullSizeBounds(settings()); }

std::optional<uint32_t> ImageSettingsSheet::BackgroundColor() const {
  if (enabling_.no_image_pages || !settings().use_background_color) return std::nullopt;
  return settings().background_color;
}

void ImageSettingsSheet::OnDoubleClick(int hit) {
  switch (static_cast<PreviewHit>(hit)) {
    case PreviewHit::kPicture:
      if (!path_.isEmpty()) emit showOriginalRequested(path_, turns_);
      return;
    case PreviewHit::kBorder:
      // tick_on_choice_ stays unset here, so a double-click can change the colour but, unlike the
      // menu entry, does not tick the box.
      if (enabling_.page_controls) border_color_->button()->Click();
      return;
    case PreviewHit::kBackground:
      if (enabling_.page_controls) background_color_->button()->Click();
      return;
  }
}

void ImageSettingsSheet::OnContextMenu(int hit, QPoint global) {
  // popup() below returns at once, so the menu has to live on as a member; the previous one is
  // deleted when the next is asked for.
  delete menu_;
  menu_ = new QMenu(this);
  const bool pages = enabling_.page_controls;
  if (static_cast<PreviewHit>(hit) == PreviewHit::kPicture) {
    menu_->addAction("View Original", this, [this] {
      if (!path_.isEmpty()) emit showOriginalRequested(path_, turns_);
    });
    menu_->addAction("Next Image", this, [this] { emit nextPictureRequested(); })
        ->setEnabled(has_next_);
    menu_->addAction("Previous Image", this, [this] { emit previousPictureRequested(); })
        ->setEnabled(has_previous_);
    menu_
        ->addAction("Select Border Color", this,
                    [this] {
                      // Set before the click, because the colorChosen handler reads it when the
                      // choice arrives.
                      tick_on_choice_ = true;
                      border_color_->button()->Click();
                    })
        ->setEnabled(pages);
  } else if (pages) {
    menu_->addAction("Select Background Color", this, [this] {
      tick_on_choice_ = true;
      background_color_->button()->Click();
    });
    menu_->addAction("Select Background Image", this, [this] { ChooseBackgroundImage(); });
  } else {
    delete menu_;
    // The pointer must not dangle: the next call deletes menu_ again, and context_menu() hands it
    // out.
    menu_ = nullptr;
    return;
  }
  menu_->popup(global);
}

void ImageSettingsSheet::ChooseBackgroundImage() {
  const QString start = QFileInfo(QString::fromUtf8(TextOf(settings().background_image))).path();
  const QString file =
      QFileDialog::getOpenFileName(this, "Select Background Image", start,
                                   "Images (*.jpg *.jpeg *.gif *.png *.bmp);;All files (*)");
  // An empty name means the dialog was cancelled.
  if (file.isEmpty()) return;
  // If the path cannot be stored in the record's fixed-size field, the method ends before the
  // tick, the change flags and the load.
  if (!SetText(settings().background_image, file.toStdString())) return;
  SetUseBackgroundImage(settings(), true);
  Edited();
  // The load finishes later, so the name and tick appear right away. If the file cannot be
  // decoded, TakeBackgroundImage() takes both back.
  LoadBackgroundImage();
  ShowValues();
  UpdateLook();
}

}  // namespace tamo
