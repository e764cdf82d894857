// The "Advanced Gallery Options" dialog: a tree of sixteen pages, the caption line over the
// page shown, and "OK", "Cancel", "Apply" and "Help". OK and Apply store every page; a real
// difference in the advanced settings sets SettingsModified. Cancel stores nothing (what an
// earlier Apply stored stays). The page shown last is shown first at the next opening during
// the run. Modal; user interface thread.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <string>

#include "app/options/options_page.h"
#include "document/advanced_settings.h"

class QLabel;
class QLineEdit;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace tamo {

class TButton;

// A page made elsewhere and shown in the dialog; `store` runs on OK and Apply (may be empty).
struct HostedPage {
  QWidget* widget = nullptr;
  std::function<void()> store;
};

struct AdvancedOptionsHooks {
  // Wakes the picture loader; may be empty.
  std::function<void()> wake_loader;
  // Makes the widget of the "Overlays" page (the overlay editor) and says how it stores; may be
  // empty, and then the page stays blank. For the overlay editor:
  //   [&](QWidget* p) { auto* page = new OverlayEditorPage(doc, resampler, p);
  //                     return HostedPage{page, [page] { page->Store(); }}; }
  std::function<HostedPage(QWidget* parent)> make_overlay_page;
  // The tag menu of the text template pages ("Insert Tag"); may be empty, and then the button
  // is disabled.
  std::function<void(QLineEdit* edit, QWidget* anchor)> insert_tag;
  // The template editor of the "Edit" buttons: opened on a path with the template's kind (0
  // index, 1 image, 2 thumbnail), told whether it is the installation's default file, and
  // answering the path it ends with (empty: keep the setting). May be empty, and then the
  // buttons are disabled.
  std::function<std::string(const std::string& path, bool is_default, int kind, QWidget* owner)>
      edit_template;
};

class AdvancedOptionsDialog : public QDialog {
  Q_OBJECT

 public:
  // Opens at `page` (an OptionsPageIndex), or at the page shown last when `page` is -1.
  AdvancedOptionsDialog(GalleryDocument& doc, AdvancedOptionsHooks hooks, QWidget* owner,
                        int page = -1);
  ~AdvancedOptionsDialog() override;

  void ShowPage(int index);
  int current_page() const { return current_; }
  OptionsPage* page(int index) const { return pages_[static_cast<size_t>(index)]; }
  QTreeWidget* tree() const { return tree_; }
  QLabel* caption() const { return caption_; }

  // The page shown is remembered however the dialog closes.
  void done(int result) override;

  // Stores every page and compares with the settings as they were; OK and Apply call it.
  void StoreAll();

  // The page the next opening starts at (the one shown last during this run).
  static int RememberedPage();
  static void SetRememberedPage(int index);

 private:
  void OkPressed();
  void HelpPressed();
  void ItemSelected(QTreeWidgetItem* item);
  void Remember();

  OptionsContext context_;
  AdvancedOptionsHooks hooks_;
  AdvancedSettings working_copy_;
  std::array<OptionsPage*, kOptionsPageCount> pages_{};
  std::array<QTreeWidgetItem*, kOptionsPageCount> items_{};
  QTreeWidget* tree_ = nullptr;
  QLabel* caption_ = nullptr;
  QStackedWidget* stack_ = nullptr;
  int current_ = -1;
};

// Shows the dialog over `owner` and returns when it is closed. `page` as above: F9 opens it
// at the page shown last.
void ShowAdvancedSettings(QWidget* owner, GalleryDocument& doc, AdvancedOptionsHooks hooks = {},
                          int page = -1);

// OpenOptionsPage: the dialog opened at "Thumbnail Links".
void OpenOptionsPage(QWidget* owner, GalleryDocument& doc, AdvancedOptionsHooks hooks = {});

}  // namespace tamo
