/*
 * Maps the program preferences to check boxes and one group of radio buttons. Storing edits a copy
 * of the preferences and compares it with the old one as a whole; an unchanged copy ends the store
 * with no effect. After a change the new values are put in place first, and then the follow-up
 * work runs: the rebuild mark and the wake-up of the picture loader.
 */
#include "app/options/general_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDesktopServices>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>
#include <cstring>

#include "document/storage/gallery_document.h"
#include "platform/help_topics.h"
#include "ui/tbutton.h"

namespace tamo {

GeneralPage::GeneralPage(OptionsContext& context, QWidget* parent)
    : OptionsPage(parent), context_(context) {
  auto* layout = new QVBoxLayout(this);
  preview_effects_ = MakeCheck("Preview effects in Gallery Editor", "previewEffects", this);
  resize_small_ = MakeCheck("Resize small pictures to target size", "resizeSmall", this);
  clear_output_ = MakeCheck("Clear output folder before build", "clearOutput", this);
  autopreview_ = MakeCheck("Autopreview gallery after build", "autopreview", this);
  for (QCheckBox* box : {preview_effects_, resize_small_, clear_output_, autopreview_}) {
    layout->addWidget(box);
  }
  auto* group = new QGroupBox("Overwrite files", this);
  auto* row = new QHBoxLayout(group);
  overwrite_ = new QButtonGroup(this);
  const char* names[] = {"overwriteAlways", "overwriteAsk", "overwriteNever"};
  const char* texts[] = {"Always", "Ask", "Never"};
  // The loop index is both the button's id and the stored overwrite mode, so the order of the two
  // arrays fixes what is saved: 0 Always, 1 Ask, 2 Never.
  for (int mode = 0; mode < 3; ++mode) {
    auto* radio = new QRadioButton(texts[mode], group);
    radio->setObjectName(names[mode]);
    overwrite_->addButton(radio, mode);
    row->addWidget(radio);
  }
  layout->addWidget(group);
  open_last_ = MakeCheck("Open last workspace on startup", "openLast", this);
  preload_visible_ =
      MakeCheck("Preload only visible images in large workspaces", "preloadVisible", this);
  show_style_ = MakeCheck("Show Style dialog on startup", "showStyle", this);
  for (QCheckBox* box : {open_last_, preload_visible_, show_style_}) layout->addWidget(box);
  layout->addStretch();
  auto* help = MakePageButton("Help", kIdHelp, "prefsHelp", this);
  connect(help, &TButton::activated, this, [this] {
    QDesktopServices::openUrl(
        QUrl(FromUtf8(HelpTopicUrl(context_.doc.installation_folder(), "prefs.htm"))));
  });
  layout->addWidget(help, 0, Qt::AlignRight);
}

void GeneralPage::Initialise() {
  const Preferences& p = context_.doc.workspace().preferences();
  preview_effects_->setChecked(p.preview_effects != 0);
  resize_small_->setChecked(p.resize_small != 0);
  clear_output_->setChecked(p.clear_output != 0);
  autopreview_->setChecked(p.autopreview != 0);
  // A stored mode outside 0 to 2 has no button, so nothing is checked for it. On a fresh page
  // checkedId then gives -1 and Store keeps the stored number.
  if (QAbstractButton* b = overwrite_->button(p.overwrite_mode)) b->setChecked(true);
  open_last_->setChecked((p.startup_bits & kOpenLastWorkspace) != 0);
  preload_visible_->setChecked((p.startup_bits & kPreloadVisibleOnly) != 0);
  // This bit is stored the other way round: set means the dialog is not shown, so the box is
  // ticked when the bit is clear.
  show_style_->setChecked((p.startup_bits & kNoStyleDialogOnStartup) == 0);
}

void GeneralPage::Store() {
  Workspace& ws = context_.doc.workspace();
  const Preferences old = ws.preferences();
  Preferences p = old;
  p.preview_effects = preview_effects_->isChecked() ? 1 : 0;
  p.resize_small = resize_small_->isChecked() ? 1 : 0;
  p.clear_output = clear_output_->isChecked() ? 1 : 0;
  p.autopreview = autopreview_->isChecked() ? 1 : 0;
  if (overwrite_->checkedId() >= 0) p.overwrite_mode = overwrite_->checkedId();
  auto set_bit = [&p](int32_t bit, bool on) {
    p.startup_bits = on ? (p.startup_bits | bit) : (p.startup_bits & ~bit);
  };
  set_bit(kOpenLastWorkspace, open_last_->isChecked());
  set_bit(kPreloadVisibleOnly, preload_visible_->isChecked());
  set_bit(kNoStyleDialogOnStartup, !show_style_->isChecked());
  if (std::memcmp(&p, &old, sizeof p) == 0) return;
  ws.preferences() = p;
  if (p.resize_small != old.resize_small) ws.flags().SetFullRebuildNeeded();
  // Runs on any stored change while the visible-only bit is off, not just when that bit has
  // changed. The preferences are already written, so a loader reading them sees the new values.
  if ((p.startup_bits & kPreloadVisibleOnly) == 0 && context_.wake_loader) context_.wake_loader();
}

}  // namespace tamo
