/*
 * Shows the facts and texts of one picture and writes each edit straight into the workspace's
 * picture list. SetCurrentPicture chooses the picture and the selector chooses which of its texts
 * the second box edits; Target turns both choices into the string that StoredText reads and Store
 * changes. Picture entries are reached under the list's lock, and the index is checked again each
 * time because the list may have shrunk. An empty text appears as a placeholder, which must never
 * be stored. The buttons only emit signals and leave the work to whoever is connected.
 */
#include "app/panels/picture_properties_panel.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <algorithm>
#include <filesystem>
#include <vector>

#include "app/panels/picture_info_text.h"
#include "document/workspace.h"
#include "ui/choice_panel.h"
#include "ui/multi_line_expander.h"
#include "ui/rules/choice_items.h"
#include "ui/scale.h"
#include "ui/tbutton.h"
#include "ui/tooltip_manager.h"

namespace tamo {

// From ui/app_colors.h, which cannot be included beside the document headers (both name a
// kLinkColor).
void ApplyPanelPalette(QWidget* widget);

namespace {

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

TButton* MakeButton(const QString& text, int id, const QString& name, QWidget* parent) {
  auto* button = new TButton(text, id, ButtonKind::kPush, parent);
  button->setObjectName(name);
  return button;
}

// Command ids of the panel's buttons.
enum PanelCommand : int { kPrevious = 1, kNext = 2, kShowOriginal = 3, kRemove = 4, kRotate = 5 };

}  // namespace

PicturePropertiesPanel::PicturePropertiesPanel(Workspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(workspace) {
  setObjectName(QStringLiteral("pictureProperties"));
  ApplyPanelPalette(this);
  setAutoFillBackground(true);
  // A click on the background takes the focus out of the text boxes.
  setFocusPolicy(Qt::ClickFocus);
  const double s = UiScale(parent ? parent : this);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(ScaledUnits(3, s), 0, ScaledUnits(3, s), ScaledUnits(3, s));
  frame_ = new QGroupBox(this);
  frame_->setObjectName(QStringLiteral("frame"));
  outer->addWidget(frame_);
  auto* grid = new QGridLayout(frame_);

  info_ = new QLabel(frame_);
  info_->setObjectName(QStringLiteral("info"));
  // Room for the widest facts each line can hold, so no line is cut under the caption box.
  const QFontMetrics metrics(info_->font());
  int widest = ScaledUnits(90, s);
  for (const char* line : {"88888x88888", "8888888 Kbytes", "88/88/8888"}) {
    widest = std::max(widest, metrics.horizontalAdvance(QString::fromLatin1(line)));
  }
  info_->setMinimumWidth(widest + metrics.averageCharWidth());
  short_ = new QLineEdit(frame_);
  short_->setObjectName(QStringLiteral("shortCaption"));
  selector_ = new PictureTextSelector(frame_);
  selector_->setObjectName(QStringLiteral("textSelector"));
  text_ = new QLineEdit(frame_);
  text_->setObjectName(QStringLiteral("text"));
  short_expander_ = new MultiLineExpander(short_);
  text_expander_ = new MultiLineExpander(text_);

  remove_ = MakeButton(QStringLiteral("Remove"), kRemove, QStringLiteral("remove"), frame_);
  rotate_ = MakeButton(QStringLiteral("Rotate"), kRotate, QStringLiteral("rotate"), frame_);
  previous_ = MakeButton(QStringLiteral("<"), kPrevious, QStringLiteral("previous"), frame_);
  next_ = MakeButton(QStringLiteral(">"), kNext, QStringLiteral("next"), frame_);
  original_ =
      MakeButton(QStringLiteral("Original"), kShowOriginal, QStringLiteral("showOriginal"), frame_);

  // The facts span both rows on the left. The short caption covers columns 1 and 2, above the
  // selector and the text box.
  grid->addWidget(info_, 0, 0, 2, 1, Qt::AlignTop);
  grid->addWidget(short_, 0, 1, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(ScaledUnits(2, s));
  buttons->addSpacing(ScaledUnits(17, s));
  for (TButton* b : {remove_, rotate_, previous_, next_, original_}) buttons->addWidget(b);
  grid->addLayout(buttons, 0, 3);
  grid->addWidget(selector_, 1, 1);
  grid->addWidget(text_, 1, 2);
  // Column 2 holds the text box and takes the spare width, so the selector and the buttons keep
  // their size.
  grid->setColumnStretch(2, 1);

  auto* tips = new TooltipManager(this);
  tips->Add(remove_, QStringLiteral("Remove Selected Pictures from the Gallery"));
  tips->Add(rotate_, QStringLiteral("Rotate Selected Pictures Clockwise (Ctrl+R)"));
  tips->Add(previous_, QStringLiteral("Previous Image in the Gallery"));
  tips->Add(next_, QStringLiteral("Next Image in the Gallery"));
  tips->Add(original_, QStringLiteral("Show Original Image in Preview Window"));

  for (QLineEdit* box : {short_, text_}) {
    box->installEventFilter(this);
    // textEdited comes from the user's typing and not from setText, so showing a placeholder or
    // another picture's text never ends up in Store.
    connect(box, &QLineEdit::textEdited, this, [this, box](const QString& t) { Store(box, t); });
  }
  // The expanders report their edits separately; they go through the same Store and so follow the
  // same placeholder and change rules.
  connect(short_expander_, &MultiLineExpander::edited, this,
          [this](const QString& t) { Store(short_, t); });
  connect(text_expander_, &MultiLineExpander::edited, this,
          [this](const QString& t) { Store(text_, t); });
  selector_->combo()->installEventFilter(this);
  connect(selector_, &ChoicePanel::selected, this, &PicturePropertiesPanel::OnSelectorChosen);
  connect(previous_, &TButton::activated, this, [this] { emit previousRequested(); });
  connect(next_, &TButton::activated, this, [this] { emit nextRequested(); });
  connect(remove_, &TButton::activated, this, [this] { emit removeRequested(); });
  connect(rotate_, &TButton::activated, this, [this] { emit rotateRequested(); });
  connect(original_, &TButton::activated, this, [this] {
    PictureList& list = workspace_.pictures();
    // Held until after the emit because `e` refers into the list. A directly connected slot
    // therefore runs with the list locked.
    auto lock = list.LockList();
    if (current_ < 0 || current_ >= list.count()) return;
    const PictureEntry& e = list.At(current_);
    emit showOriginalRequested(FromUtf8(e.source_path), e.rotation_requested);
  });

  RebuildSelector();
  // Starts without a picture: empty boxes and disabled buttons.
  SetCurrentPicture(-1);
}

// The caller must hold the list's lock for as long as it uses the result, which points into a
// picture entry. Null means there is no current picture or the selected entry stands for no text.
std::string* PicturePropertiesPanel::Target(QLineEdit* box) {
  PictureList& list = workspace_.pictures();
  if (current_ < 0 || current_ >= list.count()) return nullptr;
  PictureEntry& e = list.At(current_);
  if (box == short_) return &e.short_caption;
  // Positions are 0 for the caption, 1 for the link and from 2 on the custom texts. With three
  // custom texts these are 2 to 4.
  const PictureTextChoice c = PictureTextChoiceAt(choice_, workspace_.custom_text_count());
  switch (c.kind) {
    case PictureTextChoice::kCaption:
      return &e.long_caption;
    case PictureTextChoice::kLink:
      return &e.custom_link;
    case PictureTextChoice::kCustom:
      // Custom texts are numbered from 1 but stored from 0, so number 1 is element 0.
      return &e.custom_texts[static_cast<size_t>(c.custom_number - 1)];
    default:
      return nullptr;
  }
}

// Store compares typed text with this result, so it must give the same words that ShowText put
// into the box for the current choice.
QString PicturePropertiesPanel::Placeholder(QLineEdit* box) const {
  if (box == short_) return kShortCaptionPlaceholder;
  if (choice_ == 0) return kLongCaptionPlaceholder;
  if (choice_ == 1) return kCustomLinkPlaceholder;
  return kCustomTextPlaceholder;
}

// Returns a copy made under the lock, so the caller can use it after the lock is released. No
// target gives an empty string, just like an empty text.
QString PicturePropertiesPanel::StoredText(QLineEdit* box) {
  auto lock = workspace_.pictures().LockList();
  const std::string* target = Target(box);
  return target ? FromUtf8(*target) : QString();
}

void PicturePropertiesPanel::Store(QLineEdit* box, const QString& text) {
  auto lock = workspace_.pictures().LockList();
  std::string* target = Target(box);
  if (!target) return;
  // The placeholder typed as it stands is no text of the picture's.
  const std::string typed = text == Placeholder(box) ? std::string() : text.toStdString();
  // Typing that ends in the same text leaves the workspace unmodified.
  if (typed == *target) return;
  *target = typed;
  workspace_.flags().workspace_modified = true;
}

// The placeholder appears only for an empty text of a current picture while the box lacks focus. A
// focused box stays empty so that typing does not start behind the placeholder.
void PicturePropertiesPanel::ShowText(QLineEdit* box) {
  const QString stored = StoredText(box);
  const bool editing = box->hasFocus();
  box->setText(stored.isEmpty() && !editing && current_ >= 0 ? Placeholder(box) : stored);
}

// Refills the selector with the current picture's texts and brings choice_ back into range.
// Without a picture the texts are empty, but the entries for the custom texts are still there.
void PicturePropertiesPanel::RebuildSelector() {
  const int count = workspace_.custom_text_count();
  std::string caption, link;
  std::vector<std::string> custom(static_cast<size_t>(count));
  {
    // The texts are copied in this block so that the lock is released before any widget is
    // touched. Each entry must hold at least `count` custom texts, as they are read without a
    // check.
    PictureList& list = workspace_.pictures();
    auto lock = list.LockList();
    if (current_ >= 0 && current_ < list.count()) {
      const PictureEntry& e = list.At(current_);
      caption = e.long_caption;
      link = e.custom_link;
      for (int i = 0; i < count; ++i)
        custom[static_cast<size_t>(i)] = e.custom_texts[static_cast<size_t>(i)];
    }
  }
  selector_->SetTexts(caption, link, custom);
  // With every custom text in use there is none to add.
  QComboBox* combo = selector_->combo();
  // The entry for adding a text follows the caption, the link and the custom texts, at 2 + count;
  // with three custom texts that is position 5.
  if (count >= kMaxCustomTextCount && combo->count() > 2 + count) combo->removeItem(2 + count);
  // Falls back to the caption when the chosen text no longer exists: with three custom texts 4 is
  // still valid, 5 is not.
  if (choice_ >= 2 + count) choice_ = 0;
  selector_->Select(choice_);
}

// Either moves the second box to another text or adds a custom text to the workspace and selects
// it. An entry of no kind changes nothing.
void PicturePropertiesPanel::OnSelectorChosen(int index) {
  const PictureTextChoice c = PictureTextChoiceAt(index, workspace_.custom_text_count());
  if (c.kind == PictureTextChoice::kNone) return;
  if (c.kind == PictureTextChoice::kAddCustom) {
    // Checked here too, so that the limit holds even if the adding entry is still in the list.
    if (workspace_.custom_text_count() >= kMaxCustomTextCount) return;
    workspace_.AddCustomText();
    workspace_.flags().workspace_modified = true;
    // The count has already grown: going from two to three custom texts gives 4, the position of
    // the new last one.
    choice_ = 1 + workspace_.custom_text_count();
  } else {
    choice_ = index;
  }
  RebuildSelector();
  // Comes after the rebuild, which may have reset choice_, so that the box shows the text the
  // selector names.
  ShowText(text_);
}

void PicturePropertiesPanel::ResetTextSelector() {
  choice_ = 0;
  RebuildSelector();
  ShowText(text_);
}

// An index outside the list means no picture and is kept as -1. With `refresh` false the text
// boxes keep what they show, while facts, title, selector and buttons are still updated; without a
// picture the boxes are cleared in either case.
void PicturePropertiesPanel::SetCurrentPicture(int index, bool refresh) {
  PictureList& list = workspace_.pictures();
  {
    auto lock = list.LockList();
    current_ = index >= 0 && index < list.count() ? index : -1;
    if (current_ >= 0) {
      const PictureEntry& e = list.At(current_);
      info_->setText(FromUtf8(PictureInfoText(e)));
      frame_->setTitle(
          QString::fromStdString(std::filesystem::path(e.source_path).filename().string()));
    } else {
      info_->clear();
      frame_->setTitle(QString());
    }
  }
  // Done after the block above has released the lock, since ShowText takes it again through
  // StoredText.
  if (current_ < 0) {
    short_->clear();
    text_->clear();
  } else if (refresh) {
    ShowText(short_);
    ShowText(text_);
  }
  RebuildSelector();
  UpdateButtons();
}

// Previous and next stop at the ends: with five pictures next is off at index 4, and with a single
// picture both are off. This must run again when the number of pictures changes, which
// SetCurrentPicture takes care of.
void PicturePropertiesPanel::UpdateButtons() {
  const int count = workspace_.pictures().count();
  const bool has = current_ >= 0;
  remove_->setEnabled(has);
  rotate_->setEnabled(has);
  previous_->setEnabled(has && current_ > 0);
  next_->setEnabled(has && current_ < count - 1);
  original_->setEnabled(has);
}

// Watches the two text boxes and the selector's combo box. It swaps placeholders as focus comes
// and goes and keeps the selector's entries current; apart from Escape, events go on to their
// widget.
bool PicturePropertiesPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == selector_->combo() &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)) {
    // The entries show the texts' current values: rebuilt each time the list may open.
    RebuildSelector();
    // The event is passed on, so the press or key still opens or moves the list, now with fresh
    // entries.
    return QWidget::eventFilter(watched, event);
  }
  auto* box = qobject_cast<QLineEdit*>(watched);
  if (box != short_ && box != text_) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::FocusIn:
      // Editing starts from the stored text, never from the placeholder.
      if (current_ >= 0) box->setText(StoredText(box));
      break;
    case QEvent::FocusOut:
      // Uses setText, which does not trigger textEdited, so the stored text stays empty.
      if (current_ >= 0 && box->text().isEmpty()) box->setText(Placeholder(box));
      // The selector shows the text just edited, so it is refreshed once editing ends. The short
      // caption is not among its entries and needs no rebuild.
      if (box == text_) RebuildSelector();
      break;
    case QEvent::KeyPress:
      // Escape leaves the box and types nothing.
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Moving the focus to the panel sends the box a FocusOut, which brings the placeholder
        // back if it is empty. Nothing is undone: each edit was stored as it was typed. Returning
        // true keeps the key from the box.
        setFocus(Qt::OtherFocusReason);
        return true;
      }
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

// Presses that children such as the facts label ignore also arrive here, so clicking on them ends
// editing as well.
void PicturePropertiesPanel::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  QWidget::mousePressEvent(event);
}

}  // namespace tamo
