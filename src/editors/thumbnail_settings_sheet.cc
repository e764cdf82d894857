/*
 * Edits the document's thumbnail effects and shows the result in a live preview. Handlers of the
 * effect controls pass a small function to Change, which applies it to the document's effects and
 * asks the worker for a frame; the frame comes back as a queued call to ShowFrame. A change
 * listener on the effects queues OnEffectsChanged, which refills the controls, and loading_ keeps
 * the handlers from writing those values back. The current picture, its crop offsets and the JPEG
 * preview switch are the sheet's own state and travel in the request. A finished crop drag stores
 * its offsets in the picture list.
 */
#include "editors/thumbnail_settings_sheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "document/storage/gallery_document.h"
#include "editors/presets_dialog.h"
#include "editors/thumbnail_preview_canvas.h"
#include "ui/color_button.h"
#include "ui/slider.h"
#include "ui/tbutton.h"

namespace tamo {

namespace {

// The enum value is the slot in sliders_ and labels_, so both arrays must cover all its values.
int Index(SheetSlider s) { return static_cast<int>(s); }

// Command ids of the sheet's push buttons.
enum Command : int { kAsNormal = 1, kPresets = 2, kHelp = 3 };

// One check box of the sheet. The order of the rows in kGroups is the order of the boxes from top
// to bottom, while the group value picks the slot in groups_.
struct GroupText {
  SheetGroup group;
  const char* label;
  const char* tip;
};
constexpr GroupText kGroups[] = {
    {SheetGroup::kShadow, "  Shadow", "Use Shadow Effect"},
    {SheetGroup::kBorder, "  Border", "Use Border Effect"},
    {SheetGroup::kLight, "  Light", "Use Brightness/Contrast Effect"},
    {SheetGroup::kMono, "  Mono", "Use Monochrome Effect"},
};

// The switch has no default, so a compiler can warn when a new slider has no case; the empty text
// at the end serves a value outside the enum.
const char* SliderTip(SheetSlider s) {
  switch (s) {
    case SheetSlider::kShadowBlur:
      return "Set Shadow Blur Level";
    case SheetSlider::kShadowShift:
      return "Set Shadow Shift";
    case SheetSlider::kCornerRadius:
      return "Set Radius of Rounded Corners";
    case SheetSlider::kBorderWidth:
      return "Set Border Width ";
    case SheetSlider::kBrightness:
      return "Adjust Brightness Level";
    case SheetSlider::kContrast:
      return "Adjust Contrast Level";
    case SheetSlider::kHue:
      return "Set Monochrome Effect Color";
    case SheetSlider::kQuality:
      return "Set JPEG Quality/Size for Thumbnail File";
  }
  return "";
}

const char* BorderTip(SheetTab tab) {
  return tab == SheetTab::kHighlight ? "Select Border Color for Highlighted Thumbnail"
                                     : "Select Border Color for Normal Thumbnail";
}

}  // namespace

// The controls come first, since ShowFrame and ReloadControls use them. Render does nothing until
// the worker exists and a picture is set, so the first frame is asked for by the last call here.
ThumbnailSettingsSheet::ThumbnailSettingsSheet(GalleryDocument& document,
                                               const ResamplerLibrary& resampler, QWidget* parent)
    : QWidget(parent), document_(document), resampler_(resampler) {
  setWindowTitle(tr("Thumbnail Settings"));
  BuildControls();
  // The callbacks hold this pointer instead of a bare one: it becomes null when the sheet is
  // destroyed, and a later callback then does nothing.
  QPointer<ThumbnailSettingsSheet> self(this);
  worker_ = std::make_unique<ThumbnailPreviewWorker>(
      document_.effects(), resampler_, [self](PreviewFrame frame) {
        // Sharing the frame lets the queued call and shown_ hold the same pixels without copying
        // them.
        auto shared = std::make_shared<PreviewFrame>(std::move(frame));
        if (ThumbnailSettingsSheet* sheet = self.data()) {
          // The queued call runs in the event loop of the sheet's thread, where widgets may be
          // touched. Qt drops it if the sheet is destroyed first.
          QMetaObject::invokeMethod(
              sheet, [sheet, shared] { sheet->ShowFrame(shared); }, Qt::QueuedConnection);
        }
      });
  // Queued as well, so a change made by one of the sheet's handlers does not refill the controls
  // while that handler is still running.
  document_.effects().SetChangeListener([self] {
    if (ThumbnailSettingsSheet* sheet = self.data()) {
      QMetaObject::invokeMethod(
          sheet, [sheet] { sheet->OnEffectsChanged(); }, Qt::QueuedConnection);
    }
  });
  ReloadControls();
  // An index outside the list selects the sample picture, so the sheet has something to show from
  // the start.
  SetCurrentPicture(-1);
}

ThumbnailSettingsSheet::~ThumbnailSettingsSheet() {
  // The listener is removed and the worker destroyed while the sheet's other members still exist,
  // since both can call back into it.
  document_.effects().SetChangeListener({});
  worker_.reset();
}

// Builds a row with a slider and its value label and enters both in their slots. The slider starts
// at its minimum; the stored value arrives with ReloadControls. The signal is connected last, so
// this setup does not reach OnSlider.
QWidget* ThumbnailSettingsSheet::BuildSlider(SheetSlider which, const QString& tip) {
  auto* row = new QWidget(this);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* slider = new Slider(Qt::Horizontal, row);
  slider->SetThumb(QSize(11, 20), QRegion(), QImage(), QImage());
  const SliderRange range = SheetSliderRange(which);
  ScrollInfo info;
  info.mask = kScrollRange | kScrollPage | kScrollPosition;
  info.minimum = range.minimum;
  info.maximum = range.maximum;
  // A page is a tenth of the range but at least 1: a range of 0 to 100 gives 10, one of 0 to 5
  // would give 0 and is raised to 1.
  info.page = std::max(1, (range.maximum - range.minimum) / 10);
  info.position = range.minimum;
  slider->SetScrollInfo(info);
  slider->setMinimumWidth(130);
  slider->setFixedHeight(22);
  slider->setToolTip(tip);
  slider->setAccessibleName(tip);
  auto* label = new QLabel(row);
  // Room for a wide value is set aside, so that the slider keeps its width as the digits change.
  label->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("-00.00")));
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // A hidden value label keeps its room, so that the slider does not jump.
  QSizePolicy keep = label->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  label->setSizePolicy(keep);
  layout->addWidget(slider, 1);
  layout->addWidget(label);
  sliders_[Index(which)] = slider;
  labels_[Index(which)] = label;
  connect(slider, &Slider::scrolled, this,
          [this, which](int code, int position) { OnSlider(which, code, position); });
  return row;
}

void ThumbnailSettingsSheet::BuildControls() {
  auto* top = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  left->setSpacing(3);
  top->addLayout(left);

  resize_ = new QComboBox(this);
  for (std::string_view item : ResizeModeItems()) {
    // The length is passed because a string_view need not end in a zero byte.
    resize_->addItem(QString::fromUtf8(item.data(), static_cast<int>(item.size())));
  }
  resize_->setToolTip(tr("Select Resize Mode for Thumbnails"));
  resize_->setAccessibleName(resize_->toolTip());
  // activated is raised by the user's choice and not by setCurrentIndex, so OnResizeItem needs no
  // loading_ test.
  connect(resize_, &QComboBox::activated, this, &ThumbnailSettingsSheet::OnResizeItem);
  left->addWidget(resize_);

  auto* size_row = new QHBoxLayout;
  // Builds one size field with its two arrow buttons. The lambda itself runs only within this
  // method and may capture by reference; the handlers it connects live longer and capture values.
  auto box_edit = [&](bool width) {
    auto* edit = new QLineEdit(this);
    edit->setMaxLength(5);
    edit->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    edit->setToolTip(width ? tr("Set Thumbnail Width") : tr("Set Thumbnail Height"));
    edit->setAccessibleName(edit->toolTip());
    connect(edit, &QLineEdit::editingFinished, this, [this, width] { OnBoxEdited(width); });
    edit->installEventFilter(this);  // the arrow keys spin
    auto* spin = new QVBoxLayout;
    spin->setSpacing(0);
    // Counts from 1 down to 0 so that the up arrow is added first and stands on top.
    for (int up = 1; up >= 0; --up) {
      auto* b = new QToolButton(this);
      b->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
      b->setFixedSize(16, 11);
      // Holding an arrow down repeats its clicked signal, and each one is a full step through
      // OnSpin.
      b->setAutoRepeat(true);
      b->setToolTip(edit->toolTip());
      b->setAccessibleName(edit->toolTip() + (up ? tr(" up") : tr(" down")));
      connect(b, &QToolButton::clicked, this, [this, width, up] { OnSpin(width, up ? 1 : -1); });
      // The slots are 0 width up, 1 width down, 2 height up and 3 height down; spin_button uses
      // the same formula.
      spins_[(width ? 0 : 2) + (up ? 0 : 1)] = b;
      spin->addWidget(b);
    }
    size_row->addWidget(edit);
    size_row->addLayout(spin);
    return edit;
  };
  width_ = box_edit(true);
  size_row->addWidget(new QLabel(QStringLiteral("x"), this));
  height_ = box_edit(false);
  size_row->addStretch(1);
  left->addLayout(size_row);

  tabs_ = new QTabBar(this);
  tabs_->addTab(tr("Normal"));
  tabs_->addTab(tr("Highlight"));
  tabs_->setTabToolTip(0, tr("Effects for Normal Thumbnails"));
  tabs_->setTabToolTip(1, tr("Effects for Highlighted Thumbnails"));
  // Connected after both tabs were added, because adding the first one already changes the current
  // index.
  connect(tabs_, &QTabBar::currentChanged, this, &ThumbnailSettingsSheet::OnTab);
  left->addWidget(tabs_);

  for (const GroupText& g : kGroups) {
    auto* box = new QCheckBox(tr(g.label), this);
    box->setToolTip(tr(g.tip));
    groups_[static_cast<int>(g.group)] = box;
    // toggled is raised by setChecked too, so OnGroup has to test loading_.
    connect(box, &QCheckBox::toggled, this,
            [this, group = g.group](bool on) { OnGroup(group, on); });
    left->addWidget(box);
    std::array<SheetSlider, 2> sliders = GroupSliders(g.group);
    left->addWidget(BuildSlider(sliders[0], tr(SliderTip(sliders[0]))));
    // A group with a single slider names it twice; without this test its row would be built twice
    // and the second would take over the slots.
    if (sliders[1] != sliders[0])
      left->addWidget(BuildSlider(sliders[1], tr(SliderTip(sliders[1]))));
  }

  auto* colours = new QHBoxLayout;
  background_ = new ColorButton(0, tr("Background Color"), this);
  background_->SetTip(tr("Select Background Color"));
  border_ = new ColorButton(0, tr("Border Color"), this);
  colours->addWidget(new QLabel(tr("Background Color"), this));
  colours->addWidget(background_);
  colours->addStretch(1);
  colours->addWidget(new QLabel(tr("Border Color"), this));
  colours->addWidget(border_);
  left->addLayout(colours);
  connect(background_, &ColorButton::colorChosen, this, [this](quint32 c) {
    Change([c](EffectSettings& s) { SetBackgroundColor(s, c); }, false);
  });
  connect(border_, &ColorButton::colorChosen, this, [this](quint32 c) {
    // The tab is copied so that the change names the tab by value and does not depend on the
    // sheet.
    const SheetTab tab = tab_;
    Change([c, tab](EffectSettings& s) { SetBorderColor(s, tab, c); }, false);
  });

  rollover_ = new QCheckBox(tr("Rollover Mode"), this);
  rollover_->setToolTip(tr("Use Rollover Thumbnails"));
  connect(rollover_, &QCheckBox::toggled, this, &ThumbnailSettingsSheet::OnRollover);
  as_normal_ = new TButton(tr("As Normal"), kAsNormal, ButtonKind::kPush, this);
  as_normal_->SetTip(tr("Set All Highlighted Effects to Normal Effects Values"));
  presets_ = new TButton(tr("Presets"), kPresets, ButtonKind::kPush, this);
  presets_->SetTip(tr("Load Predefined Thumbnail Effects\nor Save Current Effects"));
  help_ = new TButton(tr("Help"), kHelp, ButtonKind::kPush, this);
  help_->SetTip(tr("Show Help Page for This Sheet"));
  auto* rollover_row = new QHBoxLayout;
  rollover_row->addWidget(rollover_);
  rollover_row->addStretch(1);
  rollover_row->addWidget(as_normal_);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(presets_);
  buttons->addStretch(1);
  buttons->addWidget(help_);
  for (TButton* b : {as_normal_, presets_, help_}) {
    b->setMinimumSize(b->sizeHint());
    // The three buttons share one handler and are told apart by the command id they were created
    // with.
    connect(b, &TButton::activated, this, [this](int command, TButton*) {
      if (command == kAsNormal) {
        Change([](EffectSettings& s) { CopyNormalToHighlighted(s); }, false);
      } else if (command == kPresets) {
        OpenPresets();
      } else {
        emit helpRequested(QStringLiteral("sheet2.htm"));
      }
    });
  }
  left->addLayout(rollover_row);
  left->addLayout(buttons);

  preview_ = new QCheckBox(tr("Preview"), this);
  preview_->setToolTip(tr("Preview JPEG Thumbnail Quality"));
  connect(preview_, &QCheckBox::toggled, this, &ThumbnailSettingsSheet::OnJpegPreview);
  auto* quality_row = new QHBoxLayout;
  quality_row->addWidget(preview_);
  quality_row->addWidget(BuildSlider(SheetSlider::kQuality, tr(SliderTip(SheetSlider::kQuality))),
                         1);
  left->addLayout(quality_row);
  left->addStretch(1);

  auto* right = new QVBoxLayout;
  top->addLayout(right, 1);
  canvas_ = new ThumbnailPreviewCanvas(this);
  right->addWidget(canvas_, 1);
  size_text_ = new QLabel(this);
  size_text_->setAlignment(Qt::AlignCenter);
  right->addWidget(size_text_);
  // A resized canvas needs a frame of the new size, so the size is stored with the effects and a
  // new frame is requested.
  connect(canvas_, &ThumbnailPreviewCanvas::canvasSizeChanged, this, [this](QSize size) {
    document_.effects().SetPreviewCanvasSize(size.width(), size.height());
    Render();
  });
  connect(canvas_, &ThumbnailPreviewCanvas::doubleClicked, this,
          &ThumbnailSettingsSheet::OnCanvasDoubleClick);
  connect(canvas_, &ThumbnailPreviewCanvas::contextMenuAt, this, [this](QPoint global) {
    // exec blocks until the menu closes, and the pointer deletes the menu afterwards.
    std::unique_ptr<QMenu> menu = MakeContextMenu();
    menu->exec(global);
  });
  connect(canvas_, &ThumbnailPreviewCanvas::cropDragStarted, this,
          &ThumbnailSettingsSheet::OnCropDragStarted);
  connect(canvas_, &ThumbnailPreviewCanvas::cropDragMoved, this,
          &ThumbnailSettingsSheet::OnCropDragMoved);
  connect(canvas_, &ThumbnailPreviewCanvas::cropDragFinished, this,
          &ThumbnailSettingsSheet::OnCropDragFinished);
}

// Lets the Up and Down keys step the size fields. Returning true consumes the key, so the line
// edit does not see it.
bool ThumbnailSettingsSheet::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == width_ || watched == height_) && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      OnSpin(watched == width_, key == Qt::Key_Up ? 1 : -1);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

QToolButton* ThumbnailSettingsSheet::spin_button(bool width, bool up) const {
  return spins_[(width ? 0 : 2) + (up ? 0 : 1)];
}

// Fills the controls from one snapshot, so that they all show the same state of the settings. It
// runs at the start, after a change of the effects and on a change of tab.
void ThumbnailSettingsSheet::ReloadControls() {
  const EffectSettings s = document_.effects().Snapshot();
  // Setting check boxes raises their signals. While this flag is set the handlers ignore them;
  // otherwise showing a value would store it again and request frames.
  loading_ = true;
  const bool rollover = s.rollover != 0;
  rollover_->setChecked(rollover);
  {
    // Disabling the Highlight tab while it is current makes the tab bar choose another one by
    // itself. The signal is held back, and tab_ and the index are then set to match.
    const QSignalBlocker block(tabs_);
    tabs_->setTabEnabled(1, rollover);
    if (!rollover) tab_ = SheetTab::kNormal;
    tabs_->setCurrentIndex(static_cast<int>(tab_));
  }
  // A stored mode outside the list is shown as its nearest valid item, and the separator is never
  // selected; the stored value itself is not changed.
  resize_->setCurrentIndex(std::clamp(s.normal.resize_mode, 0, kResizeSeparatorItem - 1));
  width_->setText(QString::number(s.normal.thumb_width));
  height_->setText(QString::number(s.normal.thumb_height));
  for (const GroupText& g : kGroups) {
    groups_[static_cast<int>(g.group)]->setChecked(GroupEnabled(s, tab_, g.group));
  }
  for (SheetSlider k : kSheetSliders) {
    const int p = SliderPositionOf(s, tab_, k);
    // A slider that already stands there is left alone, as it does when the reload follows the
    // user's own movement of it.
    if (sliders_[Index(k)]->position() != p) sliders_[Index(k)]->SetPosition(p);
    labels_[Index(k)]->setText(QString::fromStdString(SliderLabel(k, p)));
  }
  UpdateSliderStates(s);
  background_->SetColor(s.normal.background_color);
  border_->SetColor(BorderColorOf(s, tab_));
  border_->SetTip(tr(BorderTip(tab_)));
  preview_->setChecked(jpeg_preview_);
  loading_ = false;
}

// Switching an effect off greys its sliders and hides their values, while the stored positions
// stay and show again when it is switched on.
void ThumbnailSettingsSheet::UpdateSliderStates(const EffectSettings& s) {
  for (const GroupText& g : kGroups) {
    const bool on = GroupEnabled(s, tab_, g.group);
    for (SheetSlider k : GroupSliders(g.group)) {
      sliders_[Index(k)]->setEnabled(on);
      labels_[Index(k)]->setVisible(on);
    }
  }
}

// Copies what the preview needs from the list entry while the list is locked, then compares and
// renders after the lock is released. An index outside the list, or an empty list, falls back to
// the sample picture as index -1.
void ThumbnailSettingsSheet::SetCurrentPicture(int index) {
  std::string path;
  int turns = 0, cx = 0, cy = 0;
  PictureList& pictures = document_.workspace().pictures();
  {
    PictureList::ListLock lock = pictures.LockList();
    if (index >= 0 && index < pictures.count()) {
      const PictureEntry& e = pictures.At(index);
      path = e.source_path;
      // Keeps the quarter turns within 0 to 3: five turns equal one.
      turns = e.rotation_requested & 3;
      cx = e.crop_x;
      cy = e.crop_y;
    } else {
      index = -1;
      path = document_.installation_folder() + "/lake.jpg";
    }
  }
  // With the same picture, file and turns no new frame is needed, and the sheet keeps its present
  // crop offsets.
  if (index == picture_index_ && path == path_ && turns == quarter_turns_) return;
  picture_index_ = index;
  path_ = std::move(path);
  quarter_turns_ = turns;
  crop_x_ = cx;
  crop_y_ = cy;
  Render();
}

// Gathers the sheet's state at the moment of the call. It carries no effect values; the worker was
// given the document's effects when it was created.
PreviewRequest ThumbnailSettingsSheet::CurrentRequest() const {
  PreviewRequest r;
  r.path = path_;
  r.quarter_turns = quarter_turns_;
  r.crop_x = crop_x_;
  r.crop_y = crop_y_;
  r.highlighted = tab_ == SheetTab::kHighlight;
  r.jpeg_preview = jpeg_preview_;
  const QSize size = canvas_->CanvasSize();
  r.canvas_width = size.width();
  r.canvas_height = size.height();
  const PhotoOptions photo = PhotoOptionsOf(document_);
  r.auto_orient = photo.auto_orient;
  r.convert_to_srgb = photo.convert_to_srgb;
  return r;
}

void ThumbnailSettingsSheet::Render() {
  // The worker is missing while the controls are being built. SetCurrentPicture stores -1 or a
  // list index, so -2 means that no picture has been set yet.
  if (worker_ && picture_index_ != -2) worker_->Request(CurrentRequest());
}

// The common path for changes of the effects made with the sheet's controls: it ignores signals
// raised while loading, updates the document's effects and requests a frame. Unless
// keeps_jpeg_preview is set, it also leaves the JPEG preview.
void ThumbnailSettingsSheet::Change(const std::function<void(EffectSettings&)>& change,
                                    bool keeps_jpeg_preview) {
  if (loading_) return;
  if (!keeps_jpeg_preview && jpeg_preview_) {
    jpeg_preview_ = false;
    // With the signal blocked, OnJpegPreview does not run and the single Render below covers both
    // changes.
    const QSignalBlocker block(preview_);
    preview_->setChecked(false);
  }
  // The update must come before Render, because the request does not carry the changed effects.
  document_.effects().Update(change);
  Render();
}

// Also picks up changes made outside these controls, such as those of the presets dialog, which
// works on the same effects.
void ThumbnailSettingsSheet::OnEffectsChanged() {
  ReloadControls();
  Render();
  emit effectsChanged();
}

void ThumbnailSettingsSheet::ShowFrame(std::shared_ptr<PreviewFrame> frame) {
  // A failed frame is dropped, so the last good one stays on the canvas and in shown_.
  if (!frame->ok) return;
  canvas_->ShowFrame(*frame);
  size_text_->setText(QString::fromStdString(
      SizeText(frame->thumbnail.width(), frame->thumbnail.height(), frame->jpeg_bytes)));
  // The frame is kept because a crop drag takes its cover and box sizes from it. The move comes
  // after the last use of frame.
  shown_ = std::move(frame);
  ++frames_shown_;
  emit frameShown();
}

void ThumbnailSettingsSheet::OnResizeItem(int item) {
  const int previous = document_.effects().Snapshot().normal.resize_mode;
  const ResizeChoice choice = ChooseResizeItem(item, previous);
  // The box is set to the resulting mode rather than left on the clicked item, since an item can
  // also ask for a help page.
  resize_->setCurrentIndex(std::clamp(choice.mode, 0, kResizeSeparatorItem - 1));
  if (choice.open_help) emit helpRequested(QStringLiteral("sheet2.htm#Resize"));
  // Choosing the current mode again changes nothing, so it neither renders nor ends the JPEG
  // preview.
  if (choice.mode != previous) {
    Change([mode = choice.mode](EffectSettings& s) { s.normal.resize_mode = mode; }, false);
  }
}

void ThumbnailSettingsSheet::OnBoxEdited(bool width) {
  if (loading_) return;
  const EffectSettings s = document_.effects().Snapshot();
  const int stored = width ? s.normal.thumb_width : s.normal.thumb_height;
  QLineEdit* edit = width ? width_ : height_;
  const int v =
      TypedBoxSide(edit->text().toStdString(), width ? kMaxBoxWidth : kMaxBoxHeight, stored);
  // The accepted number replaces the typed text, so the field shows the size in use even if the
  // input was empty or out of range.
  edit->setText(QString::number(v));
  // editingFinished also comes when the field merely loses the focus; an unchanged size must not
  // end the JPEG preview.
  if (v == stored) return;
  Change(
      [width, v](EffectSettings& e) { (width ? e.normal.thumb_width : e.normal.thumb_height) = v; },
      false);
}

// Steps from the stored size. It serves both the arrow buttons and the Up and Down keys, with
// direction 1 or -1.
void ThumbnailSettingsSheet::OnSpin(bool width, int direction) {
  const EffectSettings s = document_.effects().Snapshot();
  const int stored = width ? s.normal.thumb_width : s.normal.thumb_height;
  const int v = SpinBoxSide(stored, direction, width ? kMaxBoxWidth : kMaxBoxHeight);
  (width ? width_ : height_)->setText(QString::number(v));
  // When the step yields the stored size again there is nothing to update or render.
  if (v == stored) return;
  Change(
      [width, v](EffectSettings& e) { (width ? e.normal.thumb_width : e.normal.thumb_height) = v; },
      false);
}

// Switching tabs changes which effects are shown but no setting, so it bypasses Change and the
// JPEG preview stays on.
void ThumbnailSettingsSheet::OnTab(int index) {
  if (loading_) return;
  tab_ = index == 1 ? SheetTab::kHighlight : SheetTab::kNormal;
  ReloadControls();
  Render();
}

void ThumbnailSettingsSheet::OnGroup(SheetGroup group, bool on) {
  if (loading_) return;
  const SheetTab tab = tab_;
  Change([=](EffectSettings& s) { SetGroupEnabled(s, tab, group, on); }, false);
  // The listener's reload arrives later through the event queue; this greys or enables the sliders
  // at once.
  UpdateSliderStates(document_.effects().Snapshot());
}

void ThumbnailSettingsSheet::OnSlider(SheetSlider which, int code, int position) {
  // The end of a scroll brings no new value to store.
  if (loading_ || code == static_cast<int>(ScrollCode::kEndScroll)) return;
  // The number follows the thumb directly instead of waiting for the queued reload.
  labels_[Index(which)]->setText(QString::fromStdString(SliderLabel(which, position)));
  const SheetTab tab = tab_;
  // The quality slider alone keeps the JPEG preview, since that preview is there to judge its
  // effect.
  Change([=](EffectSettings& s) { ApplySliderPosition(s, tab, which, position); },
         which == SheetSlider::kQuality);
}

void ThumbnailSettingsSheet::OnRollover(bool on) {
  if (loading_) return;
  // The settings first: switching the tab reloads the controls from them.
  Change([on](EffectSettings& s) { s.rollover = on ? 1 : 0; }, false);
  tabs_->setTabEnabled(1, on);
  // If the Highlight tab was showing, leaving it runs OnTab, which sets tab_ back to Normal and
  // reloads the controls. If Normal was showing, nothing more happens.
  if (!on) tabs_->setCurrentIndex(0);
}

// The switch is not part of the document's effects, so it does not go through Change, which would
// turn it off again.
void ThumbnailSettingsSheet::OnJpegPreview(bool on) {
  if (loading_) return;
  jpeg_preview_ = on;
  Render();
}

void ThumbnailSettingsSheet::OnCanvasDoubleClick(CanvasHit hit) {
  switch (hit) {
    case CanvasHit::kPicture:
      // The index is -1 when the sample picture is shown, so receivers must expect it.
      emit viewOriginalRequested(picture_index_);
      break;
    case CanvasHit::kBackground:
      background_->button()->Click();
      break;
    case CanvasHit::kBorder:
      border_->button()->Click();
      break;
  }
}

// Builds the menu anew for each use, so its entries fit the current picture. The caller owns it;
// being also a child of the sheet, it leaves the parent's list when it is deleted.
std::unique_ptr<QMenu> ThumbnailSettingsSheet::MakeContextMenu() {
  auto menu = std::make_unique<QMenu>(this);
  connect(menu->addAction(tr("View Original")), &QAction::triggered, this,
          [this] { emit viewOriginalRequested(picture_index_); });
  QAction* next = menu->addAction(tr("Next Image"));
  QAction* previous = menu->addAction(tr("Previous Image"));
  const int count = document_.workspace().pictures().count();
  // With five pictures, index 4 disables Next and index 0 disables Previous; the sample picture at
  // -1 disables both.
  next->setEnabled(picture_index_ >= 0 && picture_index_ + 1 < count);
  previous->setEnabled(picture_index_ > 0);
  connect(next, &QAction::triggered, this, &ThumbnailSettingsSheet::nextImageRequested);
  connect(previous, &QAction::triggered, this, &ThumbnailSettingsSheet::previousImageRequested);
  menu->addSeparator();
  connect(menu->addAction(tr("Select Background Color")), &QAction::triggered, this,
          [this] { background_->button()->Click(); });
  connect(menu->addAction(tr("Select Border Color")), &QAction::triggered, this,
          [this] { border_->button()->Click(); });
  return menu;
}

// Records the press position, the offsets at that moment and the sizes of the frame on screen.
// Later positions are measured against these fixed values, so rounding does not add up over many
// moves.
void ThumbnailSettingsSheet::OnCropDragStarted(QPoint p) {
  if (!shown_) return;
  drag_ = CropDrag{};
  drag_.movement = shown_->crop_move;
  drag_.start_x = p.x();
  drag_.start_y = p.y();
  drag_.start_offset_x = crop_x_;
  drag_.start_offset_y = crop_y_;
  drag_.cover_width = shown_->cover_width;
  drag_.cover_height = shown_->cover_height;
  drag_.box_width = shown_->box_width;
  drag_.box_height = shown_->box_height;
  dragging_ = true;
}

void ThumbnailSettingsSheet::OnCropDragMoved(QPoint p) {
  if (!dragging_) return;
  const CropOffsets o = DragCropOffsets(drag_, p.x(), p.y());
  // Small movements can leave the offsets as they were, and no frame is requested then.
  if (o.x == crop_x_ && o.y == crop_y_) return;
  crop_x_ = o.x;
  crop_y_ = o.y;
  Render();
}

void ThumbnailSettingsSheet::OnCropDragFinished(QPoint p) {
  if (!dragging_) return;
  // Applies the release position first; this must happen while dragging_ is still set, or the call
  // would return at once.
  OnCropDragMoved(p);
  dragging_ = false;
  // The sample picture has no entry in the list, so its offsets last only as long as the sheet
  // shows it.
  if (picture_index_ >= 0) {
    document_.workspace().pictures().SetCropOffset(picture_index_, crop_x_, crop_y_);
    document_.workspace().flags().workspace_modified = true;
  }
}

// Opens the dialog unless one is already there. The JPEG preview is ended first, in the same way
// as in Change.
void ThumbnailSettingsSheet::OpenPresets() {
  if (presets_dialog_) return;
  if (jpeg_preview_) {
    jpeg_preview_ = false;
    const QSignalBlocker block(preview_);
    preview_->setChecked(false);
    Render();
  }
  presets_dialog_ = new PresetsDialog(document_.effects(), resampler_, path_,
                                      DefaultPresetFolders(), preset_memory_, this);
  // open() returns at once and the dialog lives on, so it is created on the heap and deletes
  // itself when closed.
  presets_dialog_->setAttribute(Qt::WA_DeleteOnClose);
  connect(presets_dialog_, &PresetsDialog::helpRequested, this,
          &ThumbnailSettingsSheet::helpRequested);
  presets_dialog_->open();
}

}  // namespace tamo
