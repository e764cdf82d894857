// The main window's settings dialogs: "Advanced Gallery Options" (F9, and the image settings
// sheet's "here" link at its "Thumbnail Links" page) and the navigation buttons dialog of the
// index pages (the gallery editor's "Buttons...") and of the image pages (the image sheet).
#include <QLineEdit>

#include "app/main_window.h"
#include "app/options/advanced_options_dialog.h"
#include "app/options/rules/option_rules.h"
#include "document/installation_layout.h"
#include "editors/image_sheet/image_settings_sheet.h"
#include "editors/navigation/navigation_buttons_dialog.h"
#include "editors/overlay/overlay_editor_page.h"
#include "editors/templates/tag_menu.h"
#include "editors/templates/template_editor.h"
#include "editors/thumbnail_settings_sheet.h"
#include "shell/picture_loader.h"
#include "ui/gallery_editor_sheet.h"
#include "ui/gallery_grid.h"

namespace tamo {

// Builds the hooks through which the dialog's pages reach this window's picture loader, overlay
// editor and template editor. The callbacks capture `this` and are used only while the modal
// dialog is open, because ShowAdvancedSettings returns after it has closed.
void MainWindow::OptionsCommand(int page) {
  AdvancedOptionsHooks hooks;
  hooks.wake_loader = [this] {
    const Preferences& prefs = doc_->workspace().preferences();
    loader_->SetOptions(prefs.preview_effects != 0,
                        (prefs.startup_bits & kPreloadVisibleOnly) != 0);
    UpdateLoaderView();
  };
  hooks.make_overlay_page = [this](QWidget* parent) {
    auto* overlays = new OverlayEditorPage(*doc_, *resampler_, parent);
    overlays->SetCurrentPicture(editor_->grid()->current());
    overlays->SetLastBrowseFolder(overlay_browse_folder_);
    // The closure holds a bare pointer to the overlay page, so it may run only while that widget
    // exists. The browse folder is copied back on storing, so a folder visited before Cancel is
    // not kept.
    return HostedPage{overlays, [this, overlays] {
                        overlays->Store();
                        overlay_browse_folder_ = overlays->last_browse_folder();
                      }};
  };
  hooks.insert_tag = [](QLineEdit* edit, QWidget* anchor) {
    ShowTextTemplateTagMenu(edit, anchor);
  };
  hooks.edit_template = [this](const std::string& path, bool is_default, int kind, QWidget* owner) {
    std::string ended = path;
    const std::string installed =
        doc_->installation_folder() + "/" + std::string(kTemplatesFolderName);
    // `ended` goes in as the current path and is returned as the result; a false answer becomes an
    // empty string, which tells the page to keep its setting.
    if (!EditTemplate(owner, static_cast<TemplateKind>(kind), is_default, ended, installed)) {
      return std::string();
    }
    return ended;
  };
  ShowAdvancedSettings(this, *doc_, std::move(hooks), page);
  // Runs whichever button closed the dialog, since an Apply before Cancel has already changed the
  // settings.
  AfterSettingsEdited();
}

void MainWindow::NavigationButtonsCommand(bool image_pages) {
  Workspace& ws = doc_->workspace();
  NavigationSetup* setup =
      image_pages ? &doc_->image_settings().navigation : &ws.layout().navigation;
  const uint32_t page_color =
      image_pages ? doc_->image_settings().background_color : ws.layout().background_color;
  if (!ShowNavigationButtonsDialog(this, setup, page_color, &ws, [this](const QString& topic) {
        OpenHelp(topic.toStdString());
      })) {
    return;
  }
  // Reached only when the dialog reports success; a cancelled dialog leaves the modified flag and
  // the rebuild state alone.
  ws.flags().workspace_modified = true;
  runner_->MarkFullRebuildNeeded();
  AfterSettingsEdited();
}

// The common end of both commands: the loader takes its options from the preferences first, then
// the two sheets, the title and the commands are brought up to date.
void MainWindow::AfterSettingsEdited() {
  const Preferences& prefs = doc_->workspace().preferences();
  loader_->SetOptions(prefs.preview_effects != 0, (prefs.startup_bits & kPreloadVisibleOnly) != 0);
  UpdateLoaderView();
  thumbnail_sheet_->ReloadControls();
  image_sheet_->Refresh();
  UpdateTitle(false);
  UpdateCommandState();
}

}  // namespace tamo
