/*
 * Lists the effect presets, previews the selected one, and loads, saves or deletes presets. Fill
 * reads the presets and selects a row, which leads through Select to ShowPreview; presets_ and the
 * list widget share their row numbers, so both must be filled together. The load options and the
 * preview choice live in the caller's memory_ and are written as the user changes them. Saving
 * runs on a thread of its own and reports back through the dialog's event queue.
 */
#include "editors/presets_dialog.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "imaging/presets/preset_format.h"
#include "imaging/presets/preset_preview.h"

namespace tamo {

namespace {

// Copies the rows from the top down into a new image, so the result does not depend on the
// buffer's lifetime.
QImage ToQImage(const ImageBuffer& b) {
  QImage image(b.width(), b.height(), QImage::Format_RGB32);
  for (int y = 0; y < b.height(); ++y) {
    const uint32_t* src = b.RowFromTop(y);
    auto* dst = reinterpret_cast<uint32_t*>(image.scanLine(y));
    // Format_RGB32 expects the top byte to be 0xFF, whatever the source pixel holds there.
    for (int x = 0; x < b.width(); ++x) dst[x] = src[x] | 0xFF000000u;
  }
  return image;
}

// Compares the start of the path with the user folder. The test for an empty folder is needed
// because an empty prefix would match every path.
bool IsUserPreset(const PresetFolders& folders, const PresetEntry& e) {
  return !folders.user.empty() && e.path.rfind(folders.user, 0) == 0;
}

}  // namespace

PresetsDialog::PresetsDialog(LiveEffectSettings& effects, const ResamplerLibrary& resampler,
                             std::string picture, PresetFolders folders, PresetDialogMemory& memory,
                             QWidget* parent)
    : QDialog(parent),
      effects_(effects),
      resampler_(resampler),
      picture_(std::move(picture)),
      folders_(std::move(folders)),
      memory_(memory) {
  setWindowTitle(tr("Thumbnail Effects Presets"));
  setModal(true);

  list_ = new QListWidget(this);
  list_->setMinimumWidth(160);
  preview_ = new QLabel(this);
  // The two extra pixels leave room for the frame line on both sides of the picture.
  preview_->setFixedSize(kPresetPreviewWidth + 2, kPresetPreviewHeight + 2);
  preview_->setFrameShape(QFrame::Box);
  preview_->setAlignment(Qt::AlignCenter);
  show_normal_ = new QRadioButton(tr("Normal"), this);
  show_highlight_ = new QRadioButton(tr("Highlight"), this);
  (memory_.highlight_preview ? show_highlight_ : show_normal_)->setChecked(true);

  // The order is fixed: StoreOptions reads the boxes by index, and Select uses index 1 for the
  // highlight effects.
  const char* option_texts[4] = {"Dimensions", "Highlight Effects", "Background Color",
                                 "Border Color"};
  bool* option_values[4] = {&memory_.options.dimensions, &memory_.options.highlight_effects,
                            &memory_.options.background_color, &memory_.options.border_color};
  for (int i = 0; i < 4; ++i) {
    options_[i] = new QCheckBox(tr(option_texts[i]), this);
    // Set before the connection is made: StoreOptions reads all four boxes, and the later ones do
    // not exist yet during this loop.
    options_[i]->setChecked(*option_values[i]);
    connect(options_[i], &QCheckBox::toggled, this, &PresetsDialog::StoreOptions);
  }

  name_ = new QLineEdit(QStringLiteral("Custom"), this);
  name_->installEventFilter(this);
  save_ = new QPushButton(tr("Save Current"), this);
  save_->setToolTip(tr("Save Current Effects"));
  load_ = new QPushButton(tr("Load"), this);
  load_->setToolTip(tr("Load Selected Preset"));
  delete_ = new QPushButton(tr("Delete"), this);
  delete_->setToolTip(tr("Delete Selected Preset"));
  ok_ = new QPushButton(tr("OK"), this);
  ok_->setToolTip(tr("Load Selected Preset and Close Dialog"));
  cancel_ = new QPushButton(tr("Cancel"), this);
  cancel_->setToolTip(tr("Close Dialog w/o Changes"));
  help_ = new QPushButton(tr("Help"), this);
  help_->setToolTip(tr("Show Help Page for this Dialog"));
  for (QPushButton* b : {save_, load_, delete_, ok_, cancel_, help_}) {
    // In a dialog, push buttons are auto-default and would become the default on getting focus.
    // Turning that off leaves the choice to UpdateDefaultButton.
    b->setAutoDefault(false);
    b->setAccessibleDescription(b->toolTip());
  }

  auto* layout = new QGridLayout(this);
  layout->addWidget(list_, 0, 0, 4, 1);
  layout->addWidget(preview_, 0, 1, 1, 2);
  auto* radios = new QHBoxLayout;
  radios->addWidget(show_normal_);
  radios->addWidget(show_highlight_);
  layout->addLayout(radios, 1, 1, 1, 2);
  auto* opts = new QVBoxLayout;
  for (QCheckBox* box : options_) opts->addWidget(box);
  layout->addLayout(opts, 2, 1);
  auto* side = new QVBoxLayout;
  side->addWidget(load_);
  side->addWidget(delete_);
  side->addStretch(1);
  layout->addLayout(side, 2, 2);
  auto* save_row = new QHBoxLayout;
  save_row->addWidget(name_, 1);
  save_row->addWidget(save_);
  layout->addLayout(save_row, 3, 1, 1, 2);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(ok_);
  bottom->addWidget(cancel_);
  bottom->addWidget(help_);
  layout->addLayout(bottom, 4, 0, 1, 3);

  connect(list_, &QListWidget::currentRowChanged, this, &PresetsDialog::Select);
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { LoadSelected(); });
  // The two radio buttons exclude each other, so a change of either one toggles this one and a
  // single connection is enough.
  connect(show_normal_, &QRadioButton::toggled, this, [this] {
    memory_.highlight_preview = show_highlight_->isChecked();
    ShowPreview();
  });
  connect(load_, &QPushButton::clicked, this, &PresetsDialog::LoadSelected);
  connect(ok_, &QPushButton::clicked, this, &PresetsDialog::LoadSelected);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(save_, &QPushButton::clicked, this, &PresetsDialog::SaveCurrent);
  connect(delete_, &QPushButton::clicked, this, &PresetsDialog::DeleteSelected);
  connect(help_, &QPushButton::clicked, this,
          [this] { emit helpRequested(QStringLiteral("sheet2.htm#Presets")); });
  // Comes after the connections, since selecting the first row has to reach Select through
  // currentRowChanged.
  Fill();
}

PresetsDialog::~PresetsDialog() = default;  // joins a save still running

void PresetsDialog::Fill() {
  presets_ = ListPresets(folders_);
  list_->clear();
  for (const PresetEntry& e : presets_) list_->addItem(QString::fromStdString(e.name));
  load_->setEnabled(!presets_.empty());
  ok_->setEnabled(!presets_.empty());
  if (!presets_.empty()) {
    list_->setCurrentRow(0);
  } else {
    // With no rows there is no selection to announce, so the buttons and the preview are set to
    // their empty state directly.
    Select(-1);
  }
  UpdateDefaultButton(name_->hasFocus());
}

// Reads the preset file to learn whether it has a highlighted part, then sets the controls that
// depend on it. An unreadable file counts as having none; row -1 stands for no selection.
void PresetsDialog::Select(int row) {
  const bool valid = row >= 0 && row < static_cast<int>(presets_.size());
  selected_has_highlight_ = false;
  if (valid) {
    Result<PresetContents> contents = ReadPresetFile(presets_[row].path);
    selected_has_highlight_ = contents.ok() && contents->has_highlighted;
  }
  delete_->setEnabled(valid && CanDeletePreset(presets_[row].name) &&
                      IsUserPreset(folders_, presets_[row]));
  // A preset without a highlighted part shows and loads only its normal state.
  if (valid && !selected_has_highlight_ && show_highlight_->isChecked()) {
    // Blocking the signal keeps memory_.highlight_preview as the user chose it, although this
    // preset forces the normal view. The preview is drawn once, at the end.
    const QSignalBlocker block(show_normal_);
    show_normal_->setChecked(true);
  }
  show_highlight_->setEnabled(!valid || selected_has_highlight_);
  // The box is only disabled; its check mark stays, so the stored option is not lost.
  options_[1]->setEnabled(!valid || selected_has_highlight_);
  ShowPreview();
}

void PresetsDialog::ShowPreview() {
  const int row = list_->currentRow();
  if (row < 0 || row >= static_cast<int>(presets_.size())) {
    preview_->clear();
    return;
  }
  const bool highlighted = show_highlight_->isChecked() && selected_has_highlight_;
  Result<ImageBuffer> picture = ReadPresetPreview(presets_[row].path, highlighted);
  if (!picture.ok()) return;  // the previous preview stays
  QPixmap pixmap = QPixmap::fromImage(ToQImage(*picture));
  preview_->setPixmap(pixmap);
}

// Runs at every toggle and rewrites all four options, so they are kept even when the dialog is
// cancelled.
void PresetsDialog::StoreOptions() {
  memory_.options.dimensions = options_[0]->isChecked();
  memory_.options.highlight_effects = options_[1]->isChecked();
  memory_.options.background_color = options_[2]->isChecked();
  memory_.options.border_color = options_[3]->isChecked();
}

// Serves Load, OK and a double click alike. Without a valid row it returns and the dialog stays
// open.
void PresetsDialog::LoadSelected() {
  const int row = list_->currentRow();
  if (row < 0 || row >= static_cast<int>(presets_.size())) return;
  // A file that fails to read changes nothing; the dialog closes either way.
  if (LoadPreset(presets_[row].path, effects_, memory_.options).ok()) emit presetLoaded();
  accept();
}

void PresetsDialog::SaveCurrent() {
  // A thread that has finished stays joinable until it is joined, and that happens only in the
  // destructor, so one dialog object starts at most one save.
  if (saver_.joinable()) return;
  // The buttons are not enabled again, because the dialog closes when the save ends, successful or
  // not.
  for (QPushButton* b : {save_, load_, delete_, ok_, cancel_}) b->setEnabled(false);
  // The settings and the name are read here and copied into the thread, so later edits do not
  // change what is saved.
  const EffectSettings settings = effects_.Snapshot();
  const std::string name = name_->text().toStdString();
  QPointer<PresetsDialog> self(this);
  // Rendering the two previews decodes the picture: not on this thread.
  saver_ = std::jthread(
      [self, settings, name, folders = folders_, picture = picture_, &resampler = resampler_] {
        Result<std::string> path = SavePreset(
            folders, name, settings, PictureFilePreviewRenderer(picture, resampler), resampler);
        // A failed save is passed on as an empty string; the dialog then closes without emitting
        // presetSaved.
        const QString saved = path.ok() ? QString::fromStdString(*path) : QString();
        if (PresetsDialog* dialog = self.data()) {
          // Queued, so that the signal and accept run on the dialog's thread and not on the saving
          // one.
          QMetaObject::invokeMethod(
              dialog,
              [dialog, saved] {
                if (!saved.isEmpty()) emit dialog->presetSaved(saved);
                dialog->accept();
              },
              Qt::QueuedConnection);
        }
      });
}

// A failed deletion leaves the list as it is. After a successful one the list is read again and
// the first remaining preset is selected.
void PresetsDialog::DeleteSelected() {
  const int row = list_->currentRow();
  if (row < 0 || row >= static_cast<int>(presets_.size())) return;
  if (!DeletePreset(folders_, presets_[row].name).ok()) return;
  Fill();
}

// Chooses what Enter does: save while the name is being edited, otherwise load. With no presets
// Load is disabled, so saving is the default there too.
void PresetsDialog::UpdateDefaultButton(bool name_has_focus) {
  if (name_has_focus || presets_.empty()) {
    save_->setDefault(true);
  } else {
    load_->setDefault(true);
  }
}

// Only watches the focus of the name field; the event goes on to the base class, so the field
// still handles it.
bool PresetsDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == name_) {
    if (event->type() == QEvent::FocusIn) UpdateDefaultButton(true);
    if (event->type() == QEvent::FocusOut) UpdateDefaultButton(false);
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace tamo
