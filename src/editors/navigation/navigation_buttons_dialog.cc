/*
 * Edits go into copy_, a private copy of the caller's record, while the colour correction lives in
 * the colour panel until EditedSetup merges the two. New pictures and corrections are sent to the
 * preview worker, whose results return through the event queue to TakePreviews and on to the
 * strip; enabling a button just picks another of the pictures already delivered. The constructor
 * must make the connections and the worker before it sends the first correction and paths. OK and
 * Cancel both end in done(), which stops the worker, so later calls check it for null.
 */
#include "editors/navigation/navigation_buttons_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cstring>

#include "document/workspace.h"
#include "editors/navigation/button_preview_strip.h"
#include "editors/navigation/color_correction_panel.h"
#include "editors/navigation/rules/navigation_dialog_rules.h"
#include "ui/tbutton.h"

namespace tamo {
namespace {

enum Command : int { kOk = 1, kCancel = 2, kHelp = 3, kSave = 4, kBrowse = 10 };

constexpr int kVisibleRows = 4;

// Stops at the array's end when the field has no terminating zero, and reads the bytes as UTF-8.
QString FieldText(const char* field, size_t size) {
  return QString::fromUtf8(field, static_cast<qsizetype>(strnlen(field, size)));
}

// An ImageBuffer (bottom-up BGRA rows) as a QImage of its own.
QImage ToQImage(const ImageBuffer& b) {
  QImage image(b.width(), b.height(), QImage::Format_ARGB32);
  for (int y = 0; y < b.height(); ++y) {
    // Rows are copied whole, so b.stride() must be no more than a QImage row: four bytes a pixel
    // without padding, 40 for a width of 10.
    std::memcpy(image.scanLine(y), b.RowFromTop(y), b.stride());
  }
  return image;
}

}  // namespace

NavigationButtonsDialog::NavigationButtonsDialog(NavigationSetup* target, uint32_t page_color,
                                                 Workspace* workspace, ButtonSetFolders folders,
                                                 QWidget* parent)
    : QDialog(parent),
      target_(target),
      workspace_(workspace),
      page_color_(page_color),
      folders_(std::move(folders)) {
  setWindowTitle(tr("Navigation buttons"));
  // The record is copied byte for byte, and TerminateTexts runs before the panels read its text
  // fields. target_ is not touched again until done().
  std::memcpy(&copy_, target_, sizeof copy_);
  TerminateTexts(&copy_);
  const char* home = workspace_->advanced().home_page;
  home_before_.assign(home, strnlen(home, sizeof workspace_->advanced().home_page));

  const QColor page(static_cast<int>(page_color & 0xFF), static_cast<int>((page_color >> 8) & 0xFF),
                    static_cast<int>((page_color >> 16) & 0xFF));
  strip_ = new ButtonPreviewStrip(page, this);
  colors_ = new ColorCorrectionPanel(this);

  auto* right = new QVBoxLayout;
  right->addWidget(strip_);
  right->addWidget(BuildButtonsPanel());
  right->addWidget(BuildOptions());
  auto* color_group = new QGroupBox(tr("Color"), this);
  auto* color_layout = new QVBoxLayout(color_group);
  color_layout->addWidget(colors_);
  right->addWidget(color_group);
  auto* home_row = new QHBoxLayout;
  home_row->addWidget(new QLabel(tr("Home page:"), this));
  home_ = new QLineEdit(QString::fromStdString(home_before_), this);
  home_->setMaxLength(kHomePageLimit);
  home_->setToolTip(tr("Link for home page Button "));
  home_->setAccessibleName(tr("Link for home page Button "));
  home_row->addWidget(home_, 1);
  right->addLayout(home_row);

  ok_ = new TButton(tr("OK"), kOk, ButtonKind::kPush, this);
  ok_->SetTip(tr("Close the Dialog and use current set of buttons"));
  cancel_ = new TButton(tr("Cancel"), kCancel, ButtonKind::kPush, this);
  cancel_->SetTip(tr("Close the Dialog without changing Navigation Buttons. "));
  help_ = new TButton(tr("Help"), kHelp, ButtonKind::kPush, this);
  help_->SetTip(tr("Show Help Page for this Dialog"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (TButton* b : {ok_, cancel_, help_}) buttons->addWidget(b);
  right->addLayout(buttons);

  auto* layout = new QHBoxLayout(this);
  layout->addWidget(BuildSets());
  layout->addLayout(right, 1);
  // Its whole size even on a small screen (a first show would cap it at two thirds of it).
  resize(sizeHint());

  connect(ok_, &TButton::activated, this, &QDialog::accept);
  connect(cancel_, &TButton::activated, this, &QDialog::reject);
  connect(help_, &TButton::activated, this,
          [this] { emit helpRequested(QStringLiteral("navigation.htm#ButtonsDlg")); });
  connect(strip_, &ButtonPreviewStrip::buttonClicked, this, [this](int slot) {
    panel_->ensureWidgetVisible(rows_[static_cast<size_t>(slot)].enable, 0, 0);
  });
  connect(strip_, &ButtonPreviewStrip::buttonDoubleClicked, this, &NavigationButtonsDialog::Browse);
  connect(colors_, &ColorCorrectionPanel::correctionChanged, this,
          &NavigationButtonsDialog::OnCorrection);
  connect(colors_, &ColorCorrectionPanel::adviceRequested, this,
          &NavigationButtonsDialog::OnAdvice);

  // The worker's deliveries come back to this thread; a late one for a closed dialog is
  // dropped with the dialog's queued events.
  worker_ = std::make_unique<ButtonPreviewWorker>(
      page_color_, [this](std::shared_ptr<const ButtonPreviews> p) {
        // Widgets may be used only in their own thread, so the callback does no more than post the
        // result. The shared pointer keeps the pictures alive on the way.
        QMetaObject::invokeMethod(
            this, [this, p = std::move(p)]() mutable { TakePreviews(std::move(p)); },
            Qt::QueuedConnection);
      });
  // This emits correctionChanged, which OnCorrection passes to the worker. With the connection or
  // the worker not yet made, the first correction would be lost without notice.
  colors_->SetCorrection(CorrectionOfSetup(copy_));
  SendPaths();
}

// Stops the worker while the dialog is still whole, since its callback uses `this`. After done()
// the pointer is already null.
NavigationButtonsDialog::~NavigationButtonsDialog() { worker_.reset(); }

QWidget* NavigationButtonsDialog::BuildSets() {
  auto* group = new QGroupBox(tr("Navigation Sets"), this);
  auto* layout = new QVBoxLayout(group);
  sets_ = new QListWidget(group);
  sets_->setToolTip(tr("List of available Navigation Sets "));
  sets_->setAccessibleName(tr("List of available Navigation Sets "));
  layout->addWidget(sets_, 1);
  name_ = new QLineEdit(tr("Custom"), group);
  name_->setToolTip(tr("Name for new Set"));
  name_->setAccessibleName(tr("Name for new Set"));
  layout->addWidget(name_);
  save_ = new TButton(tr("Save"), kSave, ButtonKind::kPush, group);
  save_->SetTip(tr("Save current set"));
  layout->addWidget(save_);
  FillSets();
  connect(sets_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { LoadSet(item->text().toStdString()); });
  connect(sets_, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { LoadSet(item->text().toStdString()); });
  // Lets Enter save the set and Escape restore the name; without the filter these keys would close
  // the dialog.
  name_->installEventFilter(this);
  // The button is disabled for an empty name; SaveSet checks again because Enter in the edit
  // reaches it without the button.
  connect(name_, &QLineEdit::textChanged, this,
          [this](const QString& text) { save_->setEnabled(!text.isEmpty()); });
  connect(save_, &TButton::activated, this, &NavigationButtonsDialog::SaveSet);
  return group;
}

QWidget* NavigationButtonsDialog::BuildButtonsPanel() {
  panel_ = new QScrollArea(this);
  auto* inner = new QWidget(panel_);
  auto* grid = new QGridLayout(inner);
  for (int slot = 0; slot < kButtonSlots; ++slot) {
    Row& row = rows_[static_cast<size_t>(slot)];
    row.enable = new QCheckBox(inner);
    // Set before the connection below, so OnEnable does not run while rows_ is half built; for
    // play and pause it reaches into the other one's row.
    row.enable->setChecked(copy_.enabled[slot] != 0);
    row.enable->setToolTip(tr("Enable/Disable Navigation Button "));
    const QString label = QString::fromUtf8(kButtonSlotNames[static_cast<size_t>(slot)].label);
    row.enable->setAccessibleName(label);
    row.text = new QLineEdit(FieldText(copy_.text[slot], sizeof copy_.text[slot]), inner);
    row.text->setMaxLength(kButtonTextLimit);
    row.text->installEventFilter(this);
    row.text->setToolTip(tr("Button Name (Alt Text)"));
    row.text->setAccessibleName(label);
    row.browse = new TButton(QStringLiteral("..."), kBrowse + slot, ButtonKind::kPush, inner);
    row.browse->SetTip(tr("Select image for Navigation Button "));
    grid->addWidget(row.enable, slot, 0);
    grid->addWidget(new QLabel(label, inner), slot, 1);
    grid->addWidget(row.text, slot, 2);
    grid->addWidget(row.browse, slot, 3);
    connect(row.enable, &QCheckBox::toggled, this, [this, slot](bool on) { OnEnable(slot, on); });
    // Each change goes straight into the copy, so leaving the edit or pressing OK needs no further
    // step.
    connect(row.text, &QLineEdit::textChanged, this, [this, slot](const QString& text) {
      CopyToField(copy_.text[slot], sizeof copy_.text[slot], text.toStdString());
    });
    connect(row.browse, &TButton::activated, this, [this, slot] { Browse(slot); });
  }
  grid->setColumnStretch(2, 1);
  panel_->setWidget(inner);
  panel_->setWidgetResizable(true);
  panel_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  panel_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Four rows at a time.
  const int row_height = rows_[0].text->sizeHint().height() + grid->verticalSpacing();
  // Four rows have three gaps between them, hence one spacing less. With a row height of 28,
  // spacing 6, top margin 9 and frame 1 this gives 112 - 6 + 9 + 2 = 117.
  panel_->setFixedHeight(row_height * kVisibleRows - grid->verticalSpacing() +
                         grid->contentsMargins().top() + 2 * panel_->frameWidth());
  panel_->verticalScrollBar()->setSingleStep(row_height);
  return panel_;
}

QWidget* NavigationButtonsDialog::BuildOptions() {
  auto* group = new QGroupBox(tr("Style"), this);
  auto* grid = new QGridLayout(group);
  mode_ = new QComboBox(group);
  for (std::string_view entry : kUnusedButtonsEntries) {
    mode_->addItem(tr(std::string(entry).c_str()));
  }
  mode_->setCurrentIndex(InapplicableModeOf(copy_.bits));
  mode_->setAccessibleName(tr("Unused Buttons:"));
  placement_ = new QComboBox(group);
  for (std::string_view entry : kPlacementEntries) {
    placement_->addItem(tr(std::string(entry).c_str()));
  }
  placement_->setCurrentIndex(PlacementEntryOf(copy_.placement));
  placement_->setAccessibleName(tr("Navigation -"));
  text_only_ = new QCheckBox(tr("Text only"), group);
  text_only_->setChecked((copy_.bits & kNavigationTextOnly) != 0);
  text_only_->setToolTip(tr("Text navigation links (no Graphics buttons)"));
  grid->addWidget(new QLabel(tr("Unused Buttons:"), group), 0, 0);
  grid->addWidget(mode_, 0, 1);
  grid->addWidget(text_only_, 0, 2);
  grid->addWidget(new QLabel(tr("Navigation -"), group), 1, 0);
  grid->addWidget(placement_, 1, 1);
  grid->setColumnStretch(3, 1);
  // activated fires for the user's choice, not for setCurrentIndex. The index is cast to the mode,
  // so kUnusedButtonsEntries must follow the order of InapplicableButtonMode.
  connect(mode_, &QComboBox::activated, this, [this](int index) {
    copy_.bits = BitsWithMode(copy_.bits, static_cast<InapplicableButtonMode>(index));
  });
  connect(placement_, &QComboBox::activated, this, [this](int index) { copy_.placement = index; });
  connect(text_only_, &QCheckBox::toggled, this, [this](bool on) {
    // Sets or clears this one bit; the unused-buttons mode shares the field and stays as it is.
    copy_.bits = on ? (copy_.bits | kNavigationTextOnly) : (copy_.bits & ~kNavigationTextOnly);
  });
  return group;
}

void NavigationButtonsDialog::FillSets() {
  sets_->clear();
  for (const std::string& name : ListButtonSets(folders_)) {
    sets_->addItem(QString::fromStdString(name));
  }
}

NavigationSetup NavigationButtonsDialog::EditedSetup() const {
  NavigationSetup s;
  std::memcpy(&s, &copy_, sizeof s);
  // copy_ is not updated when the correction changes, so the panel's current one is put into the
  // result here.
  StoreCorrection(&s, colors_->correction());
  return s;
}

std::string NavigationButtonsDialog::ImagePath(int slot) const {
  return std::string(copy_.image[slot], strnlen(copy_.image[slot], sizeof copy_.image[slot]));
}

// Sends the paths of all slots together, whichever one changed. After done() there is no worker
// and nothing is sent.
void NavigationButtonsDialog::SendPaths() {
  if (!worker_) return;
  std::array<std::string, kButtonSlots> paths;
  for (int slot = 0; slot < kButtonSlots; ++slot) {
    paths[static_cast<size_t>(slot)] = ImagePath(slot);
  }
  worker_->SetPaths(paths);
}

void NavigationButtonsDialog::SetButtonImage(int slot, const std::string& path) {
  // A path too long for its field is ignored, not cut, as a cut path would name another file. A
  // field of n bytes takes n - 1, leaving one for the terminating zero.
  if (slot < 0 || slot >= kButtonSlots || path.size() >= sizeof copy_.image[slot]) return;
  CopyToField(copy_.image[slot], sizeof copy_.image[slot], path);
  SendPaths();
}

void NavigationButtonsDialog::Browse(int slot) {
  QString start = last_folder_;
  // The first browse starts in the installation folder, later ones where the last picture was
  // chosen; a cancelled one leaves that folder as it was.
  if (start.isEmpty()) start = QString::fromStdString(workspace_->installation_folder());
  const QString file = QFileDialog::getOpenFileName(
      this, tr("Browse for Navigation button image"), start,
      tr("JPEG/GIF/PNG files ") + QStringLiteral("(*.jpg *.jpeg *.gif *.png *.JPG *.GIF *.PNG)"));
  if (file.isEmpty()) return;
  last_folder_ = QFileInfo(file).absolutePath();
  SetButtonImage(slot, file.toStdString());
}

// All slots are filled before SendPaths, so the worker gets one new state rather than one for each
// slot.
void NavigationButtonsDialog::LoadSet(const std::string& name) {
  const ButtonImages images = LoadButtonSet(folders_, name);
  for (int slot = 0; slot < kButtonSlots; ++slot) {
    const std::string& path = images[static_cast<size_t>(slot)].path;
    // A slot the set has no picture for keeps its own.
    if (!path.empty() && path.size() < sizeof copy_.image[slot]) {
      CopyToField(copy_.image[slot], sizeof copy_.image[slot], path);
    }
  }
  SendPaths();
  // A saved set already has its correction worked into the pictures, so keeping one here would
  // recolour a loaded set a second time.
  colors_->SetCorrection(kNeutralCorrection);
}

void NavigationButtonsDialog::SaveSet() {
  const QString name = name_->text();
  if (name.isEmpty()) return;
  ButtonImages images;
  for (int slot = 0; slot < kButtonSlots; ++slot) {
    ButtonImage& image = images[static_cast<size_t>(slot)];
    image.path = ImagePath(slot);
    image.recolorable = IsGifPath(image.path);
  }
  // A set that cannot be saved leaves the list as it was, without a message.
  Result<std::string> saved =
      SaveButtonSetAs(folders_, name.toStdString(), images, colors_->correction());
  if (saved) FillSets();
}

void NavigationButtonsDialog::OnEnable(int slot, bool on) {
  SetButtonEnabled(&copy_, slot, on);
  // Play and pause are kept equal. Ticking play sets pause's box, whose toggled signal calls this
  // method again for pause; there play's box already matches, so the recursion ends. For other
  // slots the loop does nothing.
  for (int other : {static_cast<int>(kButtonPlay), static_cast<int>(kButtonPause)}) {
    if ((slot == kButtonPlay || slot == kButtonPause) && other != slot) {
      QCheckBox* box = rows_[static_cast<size_t>(other)].enable;
      if (box->isChecked() != on) box->setChecked(on);
      ShowPreview(other);
    }
  }
  // The enable decides between the recoloured and the plain picture, so the strip is refreshed
  // from the pictures at hand without asking the worker.
  ShowPreview(slot);
}

void NavigationButtonsDialog::OnCorrection(const ColorCorrection& c) {
  if (worker_) worker_->SetCorrection(c);
}

void NavigationButtonsDialog::OnAdvice(int which) {
  // Without a decoded first button the second advice keeps the lightness (factor 1.0).
  const ImageBuffer* first = nullptr;
  // The previews can lag behind an edit: after a new first picture is chosen, the old one stays
  // here until the worker delivers. Comparing the paths keeps the advice from being computed from
  // the replaced picture. The pointer is borrowed from previews_, which holds the buffer through
  // the call.
  if (which == 2 && previews_ && previews_->buttons[0].source &&
      previews_->buttons[0].path == ImagePath(0)) {
    first = previews_->buttons[0].source.get();
  }
  colors_->SetCorrection(SuggestColor(which, page_color_, first));
}

void NavigationButtonsDialog::TakePreviews(std::shared_ptr<const ButtonPreviews> p) {
  // Results older than the ones on show are dropped: with generation 5 held, 4 is ignored while 5
  // and 6 are taken. Dropped ones are not counted and emit nothing.
  if (previews_ && p->generation < previews_->generation) return;
  previews_ = std::move(p);
  ++previews_taken_;
  for (int slot = 0; slot < kButtonSlots; ++slot) ShowPreview(slot);
  emit previewsUpdated();
}

bool NavigationButtonsDialog::ShowsRecolored(int slot) const {
  if (!previews_) return false;
  const ButtonPreviewSlot& s = previews_->buttons[static_cast<size_t>(slot)];
  return copy_.enabled[slot] != 0 && s.gif && s.corrected != nullptr;
}

void NavigationButtonsDialog::ShowPreview(int slot) {
  if (!previews_) return;
  const ButtonPreviewSlot& s = previews_->buttons[static_cast<size_t>(slot)];
  const ImageBuffer* shown = ShowsRecolored(slot) ? s.corrected.get() : s.plain.get();
  strip_->SetPreview(slot, shown ? ToQImage(*shown) : QImage());
}

bool NavigationButtonsDialog::IsEditOfPanel(const QObject* w) const {
  for (const Row& row : rows_) {
    if (row.text == w) return true;
  }
  return false;
}

bool NavigationButtonsDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  const bool escape = key->key() == Qt::Key_Escape;
  if (!enter && !escape) return QDialog::eventFilter(watched, event);
  if (watched == name_) {
    if (enter) {
      SaveSet();
    } else {
      name_->setText(tr("Custom"));
    }
    // True ends the key here; passed on, Enter would reach keyPressEvent and accept the dialog,
    // and Escape would reject it.
    return true;
  }
  if (IsEditOfPanel(watched)) {
    // Leaving the edit is all: its text is already in the copy.
    panel_->setFocus(Qt::OtherFocusReason);
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void NavigationButtonsDialog::keyPressEvent(QKeyEvent* event) {
  // Enter anywhere but in the name and button text edits is OK (Escape, Cancel, is the
  // dialog's own).
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    accept();
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void NavigationButtonsDialog::done(int result) {
  // accept() and reject() both arrive here, so this is the one place that writes back.
  if (result == QDialog::Accepted) {
    *target_ = EditedSetup();
    const std::string home = home_->text().toStdString();
    AdvancedSettings& advanced = workspace_->advanced();
    CopyToField(advanced.home_page, sizeof advanced.home_page, home);
    // The address is stored on each OK, but the workspace is marked only when it differs. The
    // setup is not marked here: the caller learns of the OK from the result of
    // ShowNavigationButtonsDialog.
    if (home != home_before_) workspace_->flags().workspace_modified = true;
  }
  // Nothing more to preview: the worker stops now rather than with the dialog.
  worker_.reset();
  QDialog::done(result);
}

bool ShowNavigationButtonsDialog(QWidget* owner, NavigationSetup* setup, uint32_t page_color,
                                 Workspace* workspace,
                                 const std::function<void(const QString&)>& open_help) {
  NavigationButtonsDialog dialog(setup, page_color, workspace, DefaultButtonSetFolders(), owner);
  // An empty function is left unconnected, since calling it would throw. The connection keeps its
  // own copy and ends with the dialog.
  if (open_help) QObject::connect(&dialog, &NavigationButtonsDialog::helpRequested, open_help);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace tamo
