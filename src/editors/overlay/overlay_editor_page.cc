/*
 * Edits the gallery's overlay objects in a draft and renders a preview on request. The controls
 * show one object at a time: ShowObject fills them from the selected object, and TakeFields writes
 * them back before another object is selected, added or moved. Colours, fonts and image paths go
 * into the draft as soon as they are chosen, and the document's overlays change only in Store.
 * OnPreview sends a numbered request to the worker, whose result is queued back to the user
 * interface thread and shown if its number is still the newest.
 */
#include "editors/overlay/overlay_editor_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaObject>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <utility>

#include "document/storage/gallery_document.h"
#include "editors/overlay/overlay_font.h"
#include "editors/overlay/overlay_preview_worker.h"
#include "editors/overlay/overlay_spin_box.h"
#include "imaging/resize/image_settings.h"
#include "shell/picture_scan.h"
#include "ui/color_button.h"
#include "ui/color_chooser.h"
#include "ui/preview_window.h"

namespace tamo {
namespace {

bool IsText(const OverlayObject& o) { return o.kind == static_cast<uint8_t>(OverlayKind::kText); }

// Tooltip and accessible description in one.
template <typename W>
W* Tip(W* widget, const char* tip) {
  widget->setToolTip(QString::fromUtf8(tip));
  widget->setAccessibleDescription(QString::fromUtf8(tip));
  return widget;
}

QImage ToImage(const ImageBuffer& buffer) {
  QImage image(buffer.width(), buffer.height(), QImage::Format_RGB32);
  // QImage is null for an empty size or a failed allocation, and then has no rows to copy into.
  if (image.isNull()) return {};
  // Blue, green, red, alpha bytes are an RGB32 word on a little-endian host; rows run upwards.
  for (int y = 0; y < buffer.height(); ++y) {
    std::memcpy(image.scanLine(y), buffer.RowFromTop(y), static_cast<size_t>(buffer.width()) * 4);
  }
  return image;
}

void SetFlag(uint32_t& flags, uint32_t bit, bool on) {
  if (on) {
    flags |= bit;
  } else {
    flags &= ~bit;
  }
}

}  // namespace

OverlayEditorPage::OverlayEditorPage(GalleryDocument& document, const ResamplerLibrary& resampler,
                                     QWidget* parent)
    : QWidget(parent), document_(document), resampler_(resampler), draft_(document.overlays()) {
  BuildControls();
  FillList();
  worker_ = std::make_unique<OverlayPreviewWorker>(
      resampler_, [this](uint64_t generation, OverlayPreviewResult result) {
        // The page outlives the worker, so `this` is alive here; the queued call is dropped
        // if the page is gone by the time the user interface thread gets to it.
        auto shared = std::make_shared<OverlayPreviewResult>(std::move(result));
        // The shared pointer lets the queued lambda be copied without copying the picture;
        // ShowPreview then moves the result out of it.
        QMetaObject::invokeMethod(
            this, [this, generation, shared] { ShowPreview(generation, std::move(*shared)); },
            Qt::QueuedConnection);
      });
}

OverlayEditorPage::~OverlayEditorPage() {
  // The worker goes first, while the page is still whole, because its callback posts to `this`.
  worker_.reset();
  if (preview_window_) preview_window_->close();
}

// Builds all controls before connecting any signal, so the handlers can use each of them. The
// position, offset, opacity and margin controls have no handler here: their values reach the draft
// when TakeFields reads them.
void OverlayEditorPage::BuildControls() {
  auto* root = new QHBoxLayout(this);

  // The objects list and its buttons.
  list_frame_ = new QGroupBox(this);
  auto* list_layout = new QGridLayout(list_frame_);
  list_ = Tip(new QListWidget(list_frame_), "Object List");
  list_->setAccessibleName(QStringLiteral("Objects list"));
  list_layout->addWidget(list_, 0, 0, 7, 1);
  auto button = [&](const char* label, const char* tip, int row) {
    auto* b = Tip(new QPushButton(QString::fromUtf8(label), list_frame_), tip);
    list_layout->addWidget(b, row, 1);
    return b;
  };
  add_text_ = button("Add &Text", "Add Text Overlay Object", 0);
  add_image_ = button("Add &Image", "Add Image Overlay Object", 1);
  delete_ = button("&Delete", "Remove Overlay Object from the List", 2);
  up_ = button("&Up", "Bring Object one Layer up", 3);
  down_ = button("D&own", "Bring Object one Layer down", 4);
  preview_ = new QPushButton(QStringLiteral("Preview"), list_frame_);
  list_layout->addWidget(preview_, 6, 1);
  list_layout->setRowStretch(5, 1);

  // Position, offsets and opacity: every kind has them.
  auto* place = new QGridLayout;
  position_ = Tip(new QComboBox(this), "Overlay Position in the Image");
  // The order of the labels is part of the stored format: TakeFields saves the index plus one as
  // the anchor and ShowObject subtracts one again, so the fifth label stands for anchor 5.
  for (const char* label : kAnchorLabels) position_->addItem(QString::fromUtf8(label));
  // The range is that of the int16_t in which the record keeps an offset.
  offset_x_ = Tip(new OverlaySpinBox(-32768, 32767, kOverlayOffsetStep, 32767, this),
                  "Horizontal Offset from Anchor Position");
  offset_y_ = Tip(new OverlaySpinBox(-32768, 32767, kOverlayOffsetStep, 32767, this),
                  "Vertical Offset from Anchor Position");
  opacity_ = Tip(new OverlaySpinBox(0, 100, kOverlayOpacityStep, 999, this), "Overlay Opacity");
  place->addWidget(new QLabel(QStringLiteral("Position:"), this), 0, 0);
  place->addWidget(position_, 0, 1, 1, 3);
  place->addWidget(new QLabel(QStringLiteral("X:"), this), 1, 0);
  place->addWidget(offset_x_, 1, 1);
  place->addWidget(new QLabel(QStringLiteral("Y:"), this), 1, 2);
  place->addWidget(offset_y_, 1, 3);
  place->addWidget(new QLabel(QStringLiteral("Opacity"), this), 2, 0);
  place->addWidget(opacity_, 2, 1);

  // Text.
  text_group_ = new QGroupBox(QStringLiteral("Text"), this);
  auto* text_layout = new QGridLayout(text_group_);
  text_ = Tip(new QLineEdit(text_group_), "Overlay Text (can contain Tamo tags)");
  text_->setMaxLength(255);
  font_ =
      Tip(new QPushButton(QStringLiteral("Font"), text_group_), "Choose a Font for Overlay Text");
  text_color_ = new ColorButton(0xFFFFFF, QStringLiteral("Overlay font color"), text_group_);
  text_color_->SetTip(QStringLiteral("Choose a Color for Overlay Text"));
  antialias_ = Tip(new QCheckBox(QStringLiteral("Use font antialiasing"), text_group_),
                   "Use anti-aliased font for overlay text");
  text_layout->addWidget(text_, 0, 0, 1, 3);
  text_layout->addWidget(font_, 1, 0);
  text_layout->addWidget(text_color_, 1, 1);
  text_layout->addWidget(antialias_, 1, 2);

  // Text background.
  background_group_ = new QGroupBox(QStringLiteral("Text background"), this);
  auto* bg = new QGridLayout(background_group_);
  enable_ = Tip(new QCheckBox(QStringLiteral("Enable"), background_group_),
                "Enable Background for Overlay Object");
  round_ = Tip(new QCheckBox(QStringLiteral("Round"), background_group_),
               "Use Background Rectangle with rounded corners");
  full_width_ = Tip(new QCheckBox(QStringLiteral("Full width"), background_group_),
                    "Background Rectangle spans entire image width ");
  margin_x_ = Tip(new OverlaySpinBox(0, kOverlayMarginMax, kOverlayMarginStep, kOverlayMarginMax,
                                     background_group_),
                  "Horizontal Margin for Background Rectangle");
  margin_y_ = Tip(new OverlaySpinBox(0, kOverlayMarginMax, kOverlayMarginStep, kOverlayMarginMax,
                                     background_group_),
                  "Vertical Margin for Background Rectangle");
  background_color_ =
      new ColorButton(0, QStringLiteral("Overlay background color"), background_group_);
  background_color_->SetTip(QStringLiteral("Choose Background Color"));
  background_opacity_ = Tip(new OverlaySpinBox(0, 100, kOverlayOpacityStep, 999, background_group_),
                            "Opacity of the Background Rectangle");
  bg->addWidget(enable_, 0, 0);
  bg->addWidget(round_, 0, 1);
  bg->addWidget(full_width_, 0, 2);
  bg->addWidget(new QLabel(QStringLiteral("X Margin"), background_group_), 1, 0);
  bg->addWidget(margin_x_, 1, 1);
  bg->addWidget(background_color_, 1, 2);
  bg->addWidget(new QLabel(QStringLiteral("Y Margin"), background_group_), 2, 0);
  bg->addWidget(margin_y_, 2, 1);
  bg->addWidget(new QLabel(QStringLiteral("Opacity"), background_group_), 3, 0);
  bg->addWidget(background_opacity_, 3, 1);

  // Image.
  image_group_ = new QGroupBox(QStringLiteral("Image"), this);
  auto* image_layout = new QGridLayout(image_group_);
  path_ = Tip(new QLineEdit(image_group_), "Path to Overlay Image");
  // Read-only because it shows just the file name. The full path lives in the object and the
  // tooltip, and TakeFields does not read this field.
  path_->setReadOnly(true);
  browse_ = Tip(new QToolButton(image_group_), "Browse for Image");
  browse_->setText(QStringLiteral("Brw"));
  alpha_ = Tip(new QCheckBox(QStringLiteral("Use alpha channel"), image_group_),
               "Use Alpha Channel from the Image File");
  image_layout->addWidget(path_, 0, 0);
  image_layout->addWidget(browse_, 0, 1);
  image_layout->addWidget(alpha_, 1, 0, 1, 2);

  auto* fields = new QVBoxLayout;
  fields->addLayout(place);
  fields->addWidget(text_group_);
  fields->addWidget(background_group_);
  fields->addWidget(image_group_);
  fields->addStretch(1);
  root->addWidget(list_frame_, 1);
  root->addLayout(fields, 1);

  connect(list_, &QListWidget::currentRowChanged, this, &OverlayEditorPage::OnSelectionChanged);
  connect(add_text_, &QPushButton::clicked, this, &OverlayEditorPage::OnAddText);
  connect(add_image_, &QPushButton::clicked, this, &OverlayEditorPage::OnAddImage);
  connect(delete_, &QPushButton::clicked, this, &OverlayEditorPage::OnDelete);
  connect(up_, &QPushButton::clicked, this, [this] { OnMove(true); });
  connect(down_, &QPushButton::clicked, this, [this] { OnMove(false); });
  connect(preview_, &QPushButton::clicked, this, &OverlayEditorPage::OnPreview);
  connect(font_, &QPushButton::clicked, this, &OverlayEditorPage::OnFont);
  connect(browse_, &QToolButton::clicked, this, &OverlayEditorPage::OnBrowse);
  // Qt sends this on Return and when the field loses focus, so the list entry follows the typed
  // text without waiting for another action. The test on showing_ ignores the signal while the
  // controls are being filled.
  connect(text_, &QLineEdit::editingFinished, this, [this] {
    if (showing_ || draft_.selected() < 0) return;
    TakeFields();
  });
  connect(text_color_, &ColorButton::colorChosen, this, [this](quint32 color) {
    // Written to the object at once, because TakeFields does not read the colour buttons.
    if (OverlayObject* o = draft_.current()) o->text_color = color;
  });
  connect(background_color_, &ColorButton::colorChosen, this, [this](quint32 color) {
    if (OverlayObject* o = draft_.current()) o->background_color = color;
  });
  connect(round_, &QCheckBox::toggled, this, [this](bool on) {
    // Round and Full width exclude each other. Clearing the other box fires its handler with `on`
    // false, which clears nothing more, so the two handlers cannot keep calling each other.
    if (on) full_width_->setChecked(false);
    UpdateBackgroundStates();
  });
  connect(full_width_, &QCheckBox::toggled, this, [this](bool on) {
    if (on) round_->setChecked(false);
    UpdateBackgroundStates();
  });
  connect(enable_, &QCheckBox::toggled, this, [this] { UpdateBackgroundStates(); });
}

void OverlayEditorPage::FillList() {
  // Rebuilding can move the list's current row. Without the blocker OnSelectionChanged could then
  // run TakeFields, while the controls still show the earlier object, and write them into the one
  // now selected.
  const QSignalBlocker block(list_);
  list_->clear();
  for (const OverlayObject& o : draft_.objects()) {
    list_->addItem(QString::fromStdString(OverlayEntryText(o)));
  }
  if (draft_.empty()) {
    ShowEmptyState();
  } else {
    list_->setCurrentRow(draft_.selected());
    // Called directly because the blocked list does not report the new row.
    ShowObject();
  }
  UpdateButtons();
  UpdateCount();
}

void OverlayEditorPage::ShowEmptyState() {
  {
    const QSignalBlocker block(list_);
    list_->clear();
    // This row stands for no object, so the list has one row while the draft has none. Code that
    // takes a row number must check it against the draft and not just the list.
    list_->addItem(QString::fromUtf8(kOverlayPlaceholder));
  }
  showing_ = true;
  offset_x_->setValue(0);
  offset_y_->setValue(0);
  opacity_->setValue(100);
  background_opacity_->setValue(100);
  margin_x_->setValue(0);
  margin_y_->setValue(0);
  text_->clear();
  path_->clear();
  for (QCheckBox* box : {antialias_, alpha_, enable_, round_, full_width_}) box->setChecked(false);
  showing_ = false;
  text_group_->hide();
  background_group_->hide();
  image_group_->hide();
}

void OverlayEditorPage::ShowObject() {
  const OverlayObject* o = draft_.current();
  if (!o) return;
  const bool text = IsText(*o);
  // Hiding a group that holds the focus can make the text field report that editing is finished.
  // The flag keeps that from running TakeFields, which would write half-filled controls into the
  // object being shown.
  showing_ = true;
  text_group_->setVisible(text);
  background_group_->setVisible(text);
  image_group_->setVisible(!text);
  // An anchor outside 1 to 9 shows as the first entry, and the next TakeFields then stores it as
  // 1.
  position_->setCurrentIndex(o->anchor >= 1 && o->anchor <= 9 ? o->anchor - 1 : 0);
  offset_x_->setValue(o->offset_x);
  offset_y_->setValue(o->offset_y);
  opacity_->setValue(o->opacity);
  // One record field serves both kinds: it is the overlay's text for a text object and the full
  // file path for an image.
  const QString stored = QString::fromUtf8(OverlayText(*o));
  if (text) {
    text_->setText(stored);
    path_->clear();
    path_->setToolTip(QStringLiteral("Path to Overlay Image"));
  } else {
    text_->clear();
    path_->setText(QFileInfo(stored).fileName());
    path_->setToolTip(stored.isEmpty() ? QStringLiteral("Path to Overlay Image") : stored);
  }
  text_color_->SetColor(o->text_color);
  background_color_->SetColor(o->background_color);
  antialias_->setChecked(o->font.quality == 4);
  const uint32_t flags = ShownBackgroundFlags(o->flags);
  enable_->setChecked(flags & kOverlayBackground);
  round_->setChecked(flags & kOverlayRoundCorners);
  full_width_->setChecked(flags & kOverlayFullWidth);
  alpha_->setChecked(flags & kOverlayUseAlpha);
  margin_x_->setValue(o->margin_x);
  margin_y_->setValue(o->margin_y);
  background_opacity_->setValue(o->background_opacity);
  showing_ = false;
  // setChecked emits toggled only when a box changes, so two objects with the same flags would not
  // refresh the enabled states without this call.
  UpdateBackgroundStates();
}

// Writes the controls into the draft's current object, so it must run before the draft's selection
// changes. Text, margins, background opacity and font quality are taken for text objects only; an
// image's path is left alone because OnBrowseChosen has already stored it.
void OverlayEditorPage::TakeFields() {
  OverlayObject* o = draft_.current();
  if (!o) return;
  if (IsText(*o)) {
    const QByteArray text = text_->text().toUtf8();
    // An edit of 255 characters may still be more than 255 bytes: keep what fits, whole
    // characters only.
    qsizetype n = std::min<qsizetype>(text.size(), 255);
    while (n > 0 && n < text.size() && (static_cast<uint8_t>(text[n]) & 0xC0) == 0x80) --n;
    // For example, 200 two-byte letters make 400 bytes: n starts at 255, lands on the second byte
    // of a letter and steps back to 254, which keeps 127 whole letters.
    SetOverlayText(*o, std::string_view(text.constData(), static_cast<size_t>(n)));
    o->margin_x = static_cast<uint16_t>(ClampOverlayMargin(margin_x_->value()));
    o->margin_y = static_cast<uint16_t>(ClampOverlayMargin(margin_y_->value()));
    // The clamped value is put back in the box so that the user sees what is stored. Clamping has
    // to come before the cast to uint8_t, which would turn 300 into 44.
    background_opacity_->setValue(ClampOverlayOpacity(background_opacity_->value()));
    o->background_opacity = static_cast<uint8_t>(background_opacity_->value());
    o->font.quality = FontQualityFor(antialias_->isChecked());
  }
  o->anchor = static_cast<uint8_t>(position_->currentIndex() + 1);
  o->offset_x = static_cast<int16_t>(ClampOverlayOffset(offset_x_->value()));
  o->offset_y = static_cast<int16_t>(ClampOverlayOffset(offset_y_->value()));
  opacity_->setValue(ClampOverlayOpacity(opacity_->value()));
  o->opacity = static_cast<uint8_t>(opacity_->value());
  // The flags are written for both kinds. An image's background boxes are hidden, but ShowObject
  // has set them from the same object, so they do not carry over another object's choices.
  SetFlag(o->flags, kOverlayBackground, enable_->isChecked());
  SetFlag(o->flags, kOverlayRoundCorners, round_->isChecked());
  SetFlag(o->flags, kOverlayFullWidth, full_width_->isChecked());
  SetFlag(o->flags, kOverlayUseAlpha, alpha_->isChecked());
  RewriteEntry(draft_.selected());
}

void OverlayEditorPage::RewriteEntry(int index) {
  // Checks both counts because the draft and the list can differ in length, as they do while the
  // placeholder row is shown.
  if (index < 0 || index >= draft_.count() || index >= list_->count()) return;
  list_->item(index)->setText(QString::fromStdString(OverlayEntryText(draft_.objects()[index])));
}

// The move buttons depend on which object is selected as well as on how many there are, so this
// runs after a change of selection and after each rebuild of the list.
void OverlayEditorPage::UpdateButtons() {
  const bool any = !draft_.empty();
  delete_->setEnabled(any);
  preview_->setEnabled(any);
  up_->setEnabled(draft_.CanMoveUp());
  down_->setEnabled(draft_.CanMoveDown());
  for (QWidget* w : std::initializer_list<QWidget*>{position_, offset_x_, offset_y_, opacity_}) {
    w->setEnabled(any);
  }
}

void OverlayEditorPage::UpdateBackgroundStates() {
  // Uses the boxes as they stand on screen, since the draft's flags lag behind them until
  // TakeFields runs.
  const BackgroundControls s =
      BackgroundControlStates(enable_->isChecked(), full_width_->isChecked());
  margin_x_->setEnabled(s.x_margin);
  for (QWidget* w : std::initializer_list<QWidget*>{round_, full_width_, background_color_,
                                                    background_opacity_, margin_y_}) {
    w->setEnabled(s.others);
  }
}

void OverlayEditorPage::UpdateCount() {
  list_frame_->setTitle(QStringLiteral("Objects list: %1 items").arg(draft_.count()));
}

// Takes the pending edits first, so the caller sees what is on screen. That is why this getter is
// not const and must run on the user interface thread.
const OverlayDraft& OverlayEditorPage::draft() {
  TakeFields();
  return draft_;
}

void OverlayEditorPage::OnSelectionChanged(int row) {
  // Ignores the placeholder row, a list without a current row (-1) and the row already selected,
  // so only a real change of object goes on.
  if (draft_.empty() || row < 0 || row >= draft_.count() || row == draft_.selected()) return;
  // The order matters: the controls still belong to the old object, and after Select they would be
  // written into the new one.
  TakeFields();
  draft_.Select(row);
  ShowObject();
  UpdateButtons();
}

void OverlayEditorPage::OnAddText() {
  // Saves the edits of the object on screen before the draft gets a new one, which FillList then
  // shows.
  TakeFields();
  draft_.AddText();
  FillList();
  text_->setFocus();
}

void OverlayEditorPage::OnAddImage() {
  TakeFields();
  draft_.AddImage();
  FillList();
  // Asks for the file straight away. Cancelling the dialog leaves the new object in the list.
  OnBrowse();
}

void OverlayEditorPage::OnDelete() {
  // TakeFields is not called first, since the controls hold edits of the very object being
  // removed.
  draft_.RemoveSelected();
  FillList();
}

void OverlayEditorPage::OnMove(bool up) {
  TakeFields();
  if (up) {
    draft_.MoveUp();
  } else {
    draft_.MoveDown();
  }
  // Rebuilds the rows in their new order and selects the draft's current object again.
  FillList();
}

void OverlayEditorPage::OnFont() {
  OverlayObject* o = draft_.current();
  // One chooser at a time: a click while one is open does nothing.
  if (!o || font_dialog_) return;
  auto* dialog = new QFontDialog(FontFromDescription(o->font), this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setOption(QFontDialog::DontUseNativeDialog);
  // The chooser shows the text in its colour.
  QPalette palette = dialog->palette();
  palette.setColor(QPalette::Text, ColorFromRef(o->text_color));
  dialog->setPalette(palette);
  font_dialog_ = dialog;
  // open() returns at once and the font arrives later, so the object is looked up again then. A
  // pointer kept from before could be stale if the list had changed.
  connect(dialog, &QFontDialog::fontSelected, this, [this](const QFont& font) {
    OverlayObject* current = draft_.current();
    if (!current) return;
    // The old description is passed along with the new font. The quality is then set from the
    // check box, so antialiasing follows the box and not the font dialog.
    current->font = DescriptionFromFont(font, current->font);
    current->font.quality = FontQualityFor(antialias_->isChecked());
  });
  dialog->open();
}

void OverlayEditorPage::OnBrowse() {
  if (!draft_.current() || browse_dialog_) return;
  const PictureFileFilter& all = PictureFileFilters().front();
  QString patterns =
      QString::fromUtf8(all.patterns.data(), static_cast<qsizetype>(all.patterns.size()));
  // Qt expects the patterns separated by spaces inside parentheses after the label, so
  // "*.jpg;*.png" becomes "(*.jpg *.png)".
  patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
  const QString filter =
      QString::fromUtf8(all.label.data(), static_cast<qsizetype>(all.label.size())) +
      QStringLiteral("(") + patterns + QStringLiteral(")");
  auto* dialog = new QFileDialog(this, QStringLiteral("Browse for Overlay image"),
                                 QString::fromStdString(browse_folder_), filter);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setFileMode(QFileDialog::ExistingFile);
  browse_dialog_ = dialog;
  connect(dialog, &QFileDialog::fileSelected, this, &OverlayEditorPage::OnBrowseChosen);
  dialog->open();
}

void OverlayEditorPage::OnBrowseChosen(const QString& file) {
  OverlayObject* o = draft_.current();
  if (!o || file.isEmpty()) return;
  const QByteArray bytes = file.toUtf8();
  // A path longer than the record holds cannot be stored; the object keeps its old one.
  if (!SetOverlayText(*o, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())))) {
    return;
  }
  const QFileInfo info(file);
  path_->setText(info.fileName());
  path_->setToolTip(file);
  // The next Browse opens in the folder of the last accepted file; a path that was too long
  // returns above and leaves the folder as it was.
  browse_folder_ = info.absolutePath().toStdString();
  RewriteEntry(draft_.selected());
}

// Gathers all that the worker needs into one request on the user interface thread, with the
// unsaved edits taken first, so the preview shows the draft and not the document's stored
// overlays.
void OverlayEditorPage::OnPreview() {
  TakeFields();
  if (draft_.empty()) return;
  OverlayPreviewRequest r;
  {
    PictureList& pictures = document_.workspace().pictures();
    // The entry is read only while the list is locked. Its path and rotation are copied into the
    // request, and the block ends the lock before the rest is prepared.
    PictureList::ListLock lock = pictures.LockList();
    if (picture_index_ >= 0 && picture_index_ < pictures.count()) {
      const PictureEntry& e = pictures.At(picture_index_);
      r.path = e.source_path;
      // Keeps the turn count within 0 to 3, as four quarter turns change nothing: 5 becomes 1.
      r.quarter_turns = e.rotation_requested & 3;
    }
  }
  const std::string sample = document_.installation_folder() + "/lake.jpg";
  // The sample stands in when no picture is chosen, when the index is out of range or when the
  // entry has no path.
  if (r.path.empty()) r.path = sample;
  // The bounds a build resizes to: only those the resize type uses.
  const Size bounds = FullSizeBounds(document_.image_settings());
  r.width_bound = bounds.width;
  r.height_bound = bounds.height;
  r.resize_small = document_.workspace().preferences().resize_small != 0;
  r.objects = draft_.objects();
  r.tags = OverlayPreviewTags::Take(document_, picture_index_, sample);
  // Raising the number makes earlier requests stale: once request 5 is sent, a late result of
  // request 4 is dropped by ShowPreview.
  worker_->Request(std::move(r), ++preview_generation_);
}

void OverlayEditorPage::ShowPreview(uint64_t generation, OverlayPreviewResult result) {
  if (generation != preview_generation_) return;  // a newer preview is on its way
  if (result.picture.empty()) return;             // undecodable picture: nothing to show
  const QImage image = ToImage(result.picture);
  if (image.isNull()) return;
  // The preview window is one for the program: an earlier preview is replaced in it.
  preview_window_ = PreviewWindow::Open(image.width(), image.height());
  preview_window_->ShowPixels(image, QString::fromUtf8(kPreviewName));
  preview_window_->show();
  // ToImage copied the pixels, so the window does not depend on the buffer moved here. The page
  // keeps the picture and texts of the last preview shown; results dropped above leave them
  // unchanged.
  preview_picture_ = std::move(result.picture);
  preview_texts_ = std::move(result.texts);
  ++previews_shown_;
  // Emitted last, so a connected slot finds the picture, the texts and the count already updated.
  emit previewShown();
}

void OverlayEditorPage::Store() {
  // Without this, edits still sitting in the controls would be missing from the document.
  TakeFields();
  draft_.StoreInto(document_.overlays());
}

}  // namespace tamo
