/*
 * Builds a tree and a stack of pages in one loop, so that a single index selects a page, its tree
 * item and its entry in the page table. Selection goes through the tree: ShowPage moves the
 * current item, the tree's signal calls ItemSelected, and that calls ShowPage again to switch the
 * stack and caption. Pages write straight into the document when StoreAll runs, and the working
 * copy serves only to detect a difference. The page to reopen at is kept outside the dialog
 * object, which lives for one opening only.
 */
#include "app/options/advanced_options_dialog.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "app/options/autorun_page.h"
#include "app/options/background_page.h"
#include "app/options/file_names_page.h"
#include "app/options/folders_page.h"
#include "app/options/ftp_settings_page.h"
#include "app/options/general_page.h"
#include "app/options/html_templates_page.h"
#include "app/options/index_table_page.h"
#include "app/options/slide_show_page.h"
#include "app/options/text_settings_page.h"
#include "app/options/text_template_page.h"
#include "app/options/thumbnail_links_page.h"
#include "document/storage/gallery_document.h"
#include "platform/help_topics.h"
#include "ui/scale.h"
#include "ui/tbutton.h"

namespace tamo {
namespace {

// Shared by successive dialogs and not locked, so it belongs to the user interface thread. It
// holds a valid index: the setter passes its value through ValidPageIndex and Remember copies the
// page shown.
int remembered_page = kGeneralPage;

QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The frame of a page made elsewhere.
class HostPage : public OptionsPage {
 public:
  explicit HostPage(QWidget* parent) : OptionsPage(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  void Host(HostedPage hosted) {
    store_ = std::move(hosted.store);
    // Adding the widget to the layout also makes this frame its parent, so it is destroyed
    // together with the page.
    if (hosted.widget != nullptr) layout()->addWidget(hosted.widget);
  }
  void Store() override {
    // Calling an empty std::function throws, so a page without a store callback is passed over
    // here.
    if (store_) store_();
  }

 private:
  std::function<void()> store_;
};

// Makes the page for one index, owned by `parent`. An index without a case, or the overlay page
// without its hook, yields a plain OptionsPage, so the result is never null and the dialog can
// call Initialise and Store on it without a test.
OptionsPage* MakePage(int index, OptionsContext& context, const AdvancedOptionsHooks& hooks,
                      QWidget* parent) {
  switch (index) {
    case kGeneralPage:
      return new GeneralPage(context, parent);
    case kIndexTablePage:
      return new IndexTablePage(context, parent);
    case kBackgroundPage:
      return new BackgroundPage(context, parent);
    case kHtmlTemplatesPage:
      return new HtmlTemplatesPage(context, hooks.edit_template, parent);
    case kThumbnailLinksPage:
      return new ThumbnailLinksPage(context, parent);
    case kTextSettingsPage:
      return new TextSettingsPage(context, parent);
    case kTitleTemplatePage:
    case kThumbnailTemplatePage:
    case kImageTextTemplatePage:
    case kImageTitleTemplatePage:
      // One class serves four pages and is told which by its distance from the first:
      // kTitleTemplatePage passes 0. The four indices must therefore stay consecutive and in this
      // order.
      return new TextTemplatePage(context, index - kTitleTemplatePage, hooks.insert_tag, parent);
    case kFileNamesPage:
      return new FileNamesPage(context, parent);
    case kSlideShowPage:
      return new SlideShowPage(context, parent);
    case kAutoRunPage:
      return new AutoRunPage(context, parent);
    case kFtpSettingsPage:
      return new FtpSettingsPage(context, parent);
    case kFoldersPage:
      return new FoldersPage(context, parent);
    case kOverlaysPage: {
      if (!hooks.make_overlay_page) break;
      auto* host = new HostPage(parent);
      // The frame is made before the hosted widget because the hook needs it as the parent.
      HostedPage hosted = hooks.make_overlay_page(host);
      host->Host(std::move(hosted));
      return host;
    }
    default:
      break;
  }
  return new OptionsPage(parent);
}

}  // namespace

int AdvancedOptionsDialog::RememberedPage() { return remembered_page; }
void AdvancedOptionsDialog::SetRememberedPage(int index) {
  remembered_page = ValidPageIndex(index);
}

// The context copies wake_loader before `hooks` is moved into hooks_. This depends on context_
// being declared before hooks_ in the class, since members are initialised in declaration order;
// swapped, the copy would be taken from a moved-from object.
AdvancedOptionsDialog::AdvancedOptionsDialog(GalleryDocument& doc, AdvancedOptionsHooks hooks,
                                             QWidget* owner, int page)
    : QDialog(owner),
      context_{doc, hooks.wake_loader},
      hooks_(std::move(hooks)),
      working_copy_(doc.workspace().advanced()) {
  setObjectName("advancedOptions");
  setWindowTitle("Advanced Gallery Options");
  setModal(true);
  ApplyDialogLook(this);
  const double sx = UiScale(this);

  auto* layout = new QVBoxLayout(this);
  auto* body = new QHBoxLayout;
  tree_ = new QTreeWidget(this);
  tree_->setObjectName("optionsTree");
  tree_->setHeaderHidden(true);
  tree_->setRootIsDecorated(true);
  tree_->setFixedWidth(ScaledUnits(150, sx));
  body->addWidget(tree_);
  auto* right = new QVBoxLayout;
  caption_ = new QLabel(this);
  caption_->setObjectName("optionsCaption");
  QFont bold = caption_->font();
  bold.setBold(true);
  bold.setPixelSize(ScaledUnits(18, sx));
  caption_->setFont(bold);
  right->addWidget(caption_);
  stack_ = new QStackedWidget(this);
  stack_->setObjectName("optionsPages");
  stack_->setMinimumSize(ScaledUnits(440, sx), ScaledUnits(360, sx));
  right->addWidget(stack_, 1);
  body->addLayout(right, 1);
  layout->addLayout(body, 1);

  QTreeWidgetItem* root = nullptr;
  const auto entries = OptionsPages();
  for (int i = 0; i < kOptionsPageCount; ++i) {
    const OptionsPageEntry& entry = entries[static_cast<size_t>(i)];
    OptionsPage* p = MakePage(i, context_, hooks_, stack_);
    // A name the page gave itself is kept; otherwise the index makes one, so index 3 becomes
    // "optionsPage3".
    p->setObjectName(p->objectName().isEmpty() ? QString("optionsPage%1").arg(i) : p->objectName());
    pages_[static_cast<size_t>(i)] = p;
    stack_->addWidget(p);
    QTreeWidgetItem* item = nullptr;
    // A level 1 entry starts a new branch and later entries of other levels hang under it. The
    // null test puts the first entry at the top whatever its level, so there is a parent for those
    // that follow.
    if (entry.level == 1 || root == nullptr) {
      item = new QTreeWidgetItem(tree_, QStringList{Text(entry.label)});
      root = item;
    } else {
      item = new QTreeWidgetItem(root, QStringList{Text(entry.label)});
    }
    // ItemSelected reads this number back to find the page that belongs to the item.
    item->setData(0, Qt::UserRole, i);
    items_[static_cast<size_t>(i)] = item;
    // Controls are filled once here and not when a page is shown, so unsaved edits survive a
    // switch to another page and back.
    p->Initialise();
  }
  items_[kIndexTablePage]->setExpanded(true);
  items_[kTextSettingsPage]->setExpanded(true);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* ok = MakePageButton("OK", kIdOk, "ok", this);
  ok->SetTip("Save Advanced Settings");
  auto* cancel = MakePageButton("Cancel", kIdCancel, "cancel", this);
  cancel->SetTip("Close Dialog w/o Changes");
  auto* apply = MakePageButton("Apply", 0, "apply", this);
  apply->SetTip("Apply settings");
  auto* help = MakePageButton("Help", kIdHelp, "help", this);
  help->SetTip("Show Help Page for this Dialog");
  for (TButton* b : {ok, cancel, apply, help}) buttons->addWidget(b);
  layout->addLayout(buttons);
  connect(ok, &TButton::activated, this, &AdvancedOptionsDialog::OkPressed);
  connect(cancel, &TButton::activated, this, &AdvancedOptionsDialog::reject);
  // Apply stores without closing. StoreAll also renews the working copy, so the next comparison
  // starts from what was applied.
  connect(apply, &TButton::activated, this, [this] {
    StoreAll();
    Remember();
  });
  connect(help, &TButton::activated, this, &AdvancedOptionsDialog::HelpPressed);
  // Must be connected before the ShowPage call below, which reaches the stack only through this
  // signal. Without it current_ would stay -1, and HelpPressed uses it as an array index.
  connect(tree_, &QTreeWidget::currentItemChanged, this, &AdvancedOptionsDialog::ItemSelected);

  // Any negative page, not just -1, selects the remembered one.
  ShowPage(page < 0 ? remembered_page : ValidPageIndex(page));
  adjustSize();
  if (owner != nullptr) {
    // Centres the dialog on its owner, which needs the size settled by adjustSize. With the
    // owner's centre at (500, 400) and a 600 x 500 dialog, whose own centre is (299, 249), the top
    // left corner goes to (201, 151).
    move(owner->frameGeometry().center() - rect().center());
  }
}

AdvancedOptionsDialog::~AdvancedOptionsDialog() = default;

// Works in two passes when the page changes: the first only moves the tree's current item and
// returns, the second arrives through ItemSelected, finds the item already current and does the
// switch. That test also ends the recursion.
void AdvancedOptionsDialog::ShowPage(int index) {
  index = ValidPageIndex(index);
  if (tree_->currentItem() != items_[static_cast<size_t>(index)]) {
    tree_->setCurrentItem(items_[static_cast<size_t>(index)]);  // comes back through ItemSelected
    return;
  }
  current_ = index;
  stack_->setCurrentIndex(index);
  caption_->setText(Text(CaptionText(OptionsPages()[static_cast<size_t>(index)])));
}

void AdvancedOptionsDialog::ItemSelected(QTreeWidgetItem* item) {
  // The tree reports a null item when it no longer has a current one; the page shown then stays.
  if (item == nullptr) return;
  ShowPage(item->data(0, Qt::UserRole).toInt());
}

// Lets every page write before comparing, so changes from several pages raise the flag together.
// The comparison covers the advanced settings alone; a page that writes elsewhere has to raise the
// flag itself, as FileNamesPage does for its marker setting.
void AdvancedOptionsDialog::StoreAll() {
  for (OptionsPage* p : pages_) p->Store();
  const AdvancedSettings& now = context_.doc.workspace().advanced();
  if (AdvancedSettingsDiffer(now, working_copy_)) {
    context_.doc.workspace().flags().settings_modified = true;
    // `now` refers to the live settings, so this copy becomes the new baseline and a second Apply
    // without edits finds no difference.
    working_copy_ = now;
  }
}

void AdvancedOptionsDialog::Remember() { remembered_page = current_; }

void AdvancedOptionsDialog::OkPressed() {
  StoreAll();
  accept();
}

// QDialog's accept and reject both end here, so this one override covers OK, Cancel and the
// window's close button.
void AdvancedOptionsDialog::done(int result) {
  Remember();
  QDialog::done(result);
}

void AdvancedOptionsDialog::HelpPressed() {
  const std::string_view topic = OptionsPages()[static_cast<size_t>(current_)].help_topic;
  QDesktopServices::openUrl(
      QUrl(FromUtf8(HelpTopicUrl(context_.doc.installation_folder(), topic))));
}

void ShowAdvancedSettings(QWidget* owner, GalleryDocument& doc, AdvancedOptionsHooks hooks,
                          int page) {
  // The dialog lives on the stack, so its pages, including a hosted overlay page, are gone when
  // this function returns.
  AdvancedOptionsDialog dialog(doc, std::move(hooks), owner, page);
  dialog.exec();
}

void OpenOptionsPage(QWidget* owner, GalleryDocument& doc, AdvancedOptionsHooks hooks) {
  ShowAdvancedSettings(owner, doc, std::move(hooks), kThumbnailLinksPage);
}

}  // namespace tamo
