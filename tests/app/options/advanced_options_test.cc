// The "Advanced Gallery Options" dialog on the offscreen platform: its tree and captions, every
// field of the pages built carried from the record into the controls and back, OK, Apply and
// Cancel, and the rules of the Folders, Text Settings, File Names and General pages.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <cstring>
#include <filesystem>
#include <tuple>

#include "app/options/advanced_options_dialog.h"
#include "app/options/background_page.h"
#include "app/options/html_templates_page.h"
#include "app/options/text_settings_page.h"
#include "app/options/text_template_page.h"
#include "dialog_fixture.h"
#include "document/fixed_text.h"
#include "document/storage/gallery_document.h"
#include "editors/overlay/overlay_editor_page.h"
#include "editors/templates/tag_menu.h"
#include "imaging/resize/resampler.h"
#include "publish/ftp_settings.h"
#include "tests/ui/screenshot.h"
#include "ui/color_button.h"
#include "ui/tbutton.h"

namespace tamo {
namespace {

// A record in which every field the built pages edit differs from the factory value (colours
// in lower case, which the pages must keep as they were written).
AdvancedSettings Edited(AdvancedSettings a) {
  // The record comes in by value, so the caller's copy stays as it was. The round trip test relies
  // on that: it puts the unedited record back after the dialog has loaded and compares against
  // both. A new field on a page needs a line here, or a page that never stores it would still
  // pass.
  SetText(a.index_page, "home.html");
  SetText(a.frames_page, "frames.html");
  SetText(a.images.prefix, "big_");
  SetText(a.images.suffix, "_b");
  SetText(a.thumbnails.prefix, "t_");
  SetText(a.thumbnails.suffix, "_small");
  SetText(a.page_extension, "html");
  // Flags are flipped, not set, so they differ from whatever came in. A fixed 1 would equal a
  // factory value of 1 and hide a page that forgets the field.
  a.keep_case = a.keep_case ? 0 : 1;
  // XOR inverts just these three bits and leaves the rest of the word alone, so a page that
  // overwrites the other bits while storing its own is noticed too.
  a.option_bits ^= kAlwaysOnePage | kNoTableTags | kRetainJpegMarkers;
  a.cell_spacing = 7;
  a.cell_padding = 3;
  a.table_border_width = 2;
  SetText(a.table_border_color, "#a1b2c3");
  a.link_target = kLinkCustom;
  SetText(a.encoding, "windows-1251");
  a.default_page_colors = a.default_page_colors ? 0 : 1;
  // Each of the eight colours is distinct: i = 2 gives "#020a0b" for the index group and "#121c1d"
  // for the image group. Two swapped buttons or groups therefore show up as a difference.
  for (int i = 0; i < 4; ++i) {
    SetText(a.index_colors[i], "#0" + std::to_string(i) + "0a0b");
    SetText(a.image_colors[i], "#1" + std::to_string(i) + "1c1d");
  }
  a.insert_br = a.insert_br ? 0 : 1;
  a.slide_show.type = kSlideShowSeparatePage;
  a.slide_show.speed_ms = 2500;
  a.slide_show.transition = a.slide_show.transition ? 0 : 1;
  a.slide_show.loop = a.slide_show.loop ? 0 : 1;
  SetText(a.slide_show.page_file, "show.htm");
  a.autorun = kAutorunFirstImagePage;
  // The number runs through the text and the colour, so n = 1 gives "<%T> template 1" and
  // "#314e5f". A page that loads or stores its neighbour's template fails the comparison.
  for (int n = 0; n < 4; ++n) {
    TextTemplate& t = a.text_templates[n];
    SetText(t.text, "<%T> template " + std::to_string(n));
    t.italic = t.italic ? 0 : 1;
    t.bold = t.bold ? 0 : 1;
    SetText(t.color, "#3" + std::to_string(n) + "4e5f");
    a.font_size_index[n] = 5 + 4 * n;  // 5, 9, 13, 17
  }
  SetText(a.font_faces[kTitleFace], "Courier New, Courier, mono");
  SetText(a.font_faces[kThumbnailCaptionFace], "Fira Sans");  // a free face
  SetText(a.font_faces[kImageCaptionFace], "");
  SetText(a.font_faces[kImagePageTitleFace], "Default");  // free, though it reads like choice 0
  SetText(a.thumbnail_alt, "thumb alt");
  SetText(a.image_alt, "image alt");
  SetText(a.background_image, "/photos/paper.png");
  a.use_background_image = a.use_background_image ? 0 : 1;
  a.use_table_color = a.use_table_color ? 0 : 1;
  SetText(a.page_color, "#0a0b0c");
  SetText(a.item_template, "/work/templates/my_item.htm");
  // The names are already in the form the Folders page stores, without backslashes or outer
  // slashes, so its clean-up must leave them alone, the inner slash of "thumbs/small" included.
  // The subfolder flag goes with a name that isn't empty: the page stores 0 for an empty one.
  const char* folders[] = {"pics", "thumbs/small", "pages", "gfx"};
  for (int role = 0; role < 4; ++role) {
    SetText(a.folder_names[role], folders[role]);
    a.in_subfolder[role] = 1;
  }
  return a;
}

// The offset of the first byte where two records differ, or -1.
long FirstDifference(const AdvancedSettings& a, const AdvancedSettings& b) {
  // The comparison runs over the raw bytes of the records, not over their members. It needs no
  // change when a field is added, but it also sees padding and whatever lies behind the end of a
  // text, so records that read the same can still differ here.
  const auto* pa = reinterpret_cast<const unsigned char*>(&a);
  const auto* pb = reinterpret_cast<const unsigned char*>(&b);
  // The first difference ends the search. A failing QCOMPARE against -1L prints this offset, which
  // leads to the field concerned; the L suffix is needed because QCOMPARE wants both sides to have
  // the same type.
  for (size_t i = 0; i < sizeof a; ++i) {
    if (pa[i] != pb[i]) return static_cast<long>(i);
  }
  return -1;
}

// Finds a control anywhere below the given widget by object name and type. A control of that name
// but of another type counts as missing. The result may be null and most callers use it directly,
// so the warning names the control first.
template <class T>
T* Child(QWidget* dialog, const char* name) {
  T* child = dialog->findChild<T*>(name);
  if (child == nullptr) qWarning("no control %s", name);
  return child;
}

// Catches the help pages the dialog opens instead of starting a browser.
class UrlCatcher : public QObject {
  Q_OBJECT

 public:
  // Qt calls the handler by its slot name, so the string must match the slot below and the class
  // needs Q_OBJECT. Help pages are local files, hence the "file" scheme beside the two web ones.
  UrlCatcher() {
    for (const char* scheme : {"file", "http", "https"}) {
      QDesktopServices::setUrlHandler(scheme, this, "Open");
    }
  }
  ~UrlCatcher() override {
    // The handlers are registered for the whole process, so they are taken back here and later
    // tests get the normal handling again.
    for (const char* scheme : {"file", "http", "https"}) QDesktopServices::unsetUrlHandler(scheme);
  }
  QList<QUrl> urls;

 public slots:
  // Qt calls the slot directly from openUrl, so a click on a help button has filled the list by
  // the time it returns, in the order of the clicks.
  void Open(const QUrl& url) { urls << url; }
};

}  // namespace

// Qt Test runs each private slot as a test of its own. Every test builds its own fixture and so
// starts from its own document. Most drive a dialog directly and call StoreAll; those that depend
// on OK, Apply or Cancel ending a session go through ShowAdvancedSettings, which holds the test
// until the dialog closes.
class AdvancedOptionsTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls init before each test function. The remembered page is static and outlives a
  // dialog, and one test leaves it on File Names, so without this reset the tests that expect to
  // open on the general page would depend on their order.
  void init() { AdvancedOptionsDialog::SetRememberedPage(kGeneralPage); }

  // The sixteen pages are ten roots, two children below "Index Page" and four below "Text
  // Settings".
  void TreeHoldsTheSixteenPagesWithTheirCaptions() {
    test::DialogFixture f;
    QVERIFY(f.ok());
    AdvancedOptionsDialog dialog(f.doc(), {}, nullptr);
    dialog.show();
    QTreeWidget* tree = dialog.tree();
    QStringList roots;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) roots << tree->topLevelItem(i)->text(0);
    QCOMPARE(roots,
             (QStringList{"General", "Index Page", "Text Settings", "HTML Templates", "File Names",
                          "SlideShow", "AutoRun", "FTP Settings", "Folders", "Overlays"}));
    QTreeWidgetItem* index = tree->topLevelItem(1);
    QTreeWidgetItem* text = tree->topLevelItem(2);
    // The parents must be open for the click further down as well: an item below a collapsed
    // parent has no visible rectangle to aim at.
    QVERIFY(index->isExpanded() && text->isExpanded());
    QCOMPARE(index->childCount(), 2);
    QCOMPARE(index->child(1)->text(0), QString("Thumbnail Links"));
    QCOMPARE(text->childCount(), 4);
    QCOMPARE(text->child(3)->text(0), QString("Image Title"));
    QCOMPARE(dialog.current_page(), int(kGeneralPage));
    // The caption above the page has its own wording and need not repeat the tree's: this page is
    // "General" in the tree.
    QCOMPARE(dialog.caption()->text(), QString("Application Preferences"));

    // Clicking a tree item shows its page; every page is photographed.
    const QRect rect = tree->visualItemRect(index->child(1));
    // The click goes to the viewport, not to the tree, because visualItemRect answers in viewport
    // coordinates.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
    QCOMPARE(dialog.current_page(), int(kThumbnailLinksPage));
    QCOMPARE(dialog.caption()->text(), QString("Thumbnail Links"));
    QVERIFY(dialog.page(kThumbnailLinksPage)->isVisible());
    QVERIFY(!dialog.page(kGeneralPage)->isVisible());
    // The loop also ties page numbers to the page list: page i must carry the caption of entry i.
    // File numbers are padded to two digits, so page 3 is saved as "advanced_options_03" and the
    // pictures sort in page order.
    for (int i = 0; i < kOptionsPageCount; ++i) {
      dialog.ShowPage(i);
      QCOMPARE(dialog.caption()->text(),
               QString::fromUtf8(CaptionText(OptionsPages()[static_cast<size_t>(i)])));
      test::SaveScreenshot(&dialog, QString("advanced_options_%1").arg(i, 2, 10, QChar('0')));
    }
  }

  // Every field the pages edit travels record -> controls -> record: the dialog is opened on an
  // edited record, the record is reset behind its back, and storing must bring back every byte.
  void EveryFieldRoundTripsThroughThePages() {
    test::DialogFixture f;
    QVERIFY(f.ok());
    Workspace& ws = f.doc().workspace();
    // A copy, not a reference: the live record is overwritten twice below and this one must stay
    // as it was.
    const AdvancedSettings factory = ws.advanced();
    const AdvancedSettings edited = Edited(factory);
    // Guards the test itself. If the edited record equalled the factory one, the comparison after
    // storing would prove nothing.
    QVERIFY(FirstDifference(edited, factory) >= 0);
    ws.advanced() = edited;
    const Preferences prefs{
        1, kOverwriteNever, 1, 0, 0, kOpenLastWorkspace | kNoStyleDialogOnStartup};
    ws.preferences() = prefs;
    int wakes = 0;
    AdvancedOptionsHooks hooks;
    hooks.wake_loader = [&] { ++wakes; };
    // The constructor loads the controls, so the edited record must be in place before this line
    // and the reset must come after it. From then on the controls are the only source the edited
    // values can come from.
    AdvancedOptionsDialog dialog(f.doc(), std::move(hooks), nullptr);
    ws.advanced() = factory;
    ws.preferences() = FactoryPreferences();
    // The flags are cleared after the records are reset, so whatever is set later was set by
    // StoreAll.
    ws.flags().full_rebuild_needed[kFullBuild] = false;
    ws.flags().full_rebuild_needed[kFirstPageBuild] = false;
    ws.flags().settings_modified = false;

    dialog.StoreAll();
    QCOMPARE(FirstDifference(ws.advanced(), edited), -1L);
    QVERIFY(std::memcmp(&ws.preferences(), &prefs, sizeof prefs) == 0);
    // What was stored equals the record the dialog opened on: no change to report.
    QVERIFY(!ws.flags().settings_modified);
    // "Resize small pictures" changed, and preloading only visible pictures went off.
    QVERIFY(ws.flags().full_rebuild_needed[kFullBuild]);
    // Two different comparisons are at work. The modified flag looks at what the dialog opened on,
    // hence no change, while the rebuild flags and the loader look at the preferences in force
    // just before the store, which were the factory ones.
    QVERIFY(ws.flags().full_rebuild_needed[kFirstPageBuild]);
    QCOMPARE(wakes, 1);

    // The same preferences stored again wake and rebuild nothing.
    ws.flags().full_rebuild_needed[kFullBuild] = false;
    // The live preferences now equal the controls, so the second store finds nothing to act on and
    // the wake count stays at 1.
    dialog.StoreAll();
    QVERIFY(!ws.flags().settings_modified);
    QVERIFY(!ws.flags().full_rebuild_needed[kFullBuild]);
    QCOMPARE(wakes, 1);
  }

  // The controls' side of the same fields: what a user does reaches the record.
  void ControlsWriteTheirSettings() {
    test::DialogFixture f;
    QVERIFY(f.ok());
    Workspace& ws = f.doc().workspace();
    AdvancedOptionsDialog dialog(f.doc(), {}, nullptr);
    Child<QLineEdit>(&dialog, "indexPage")->setText("start.htm");
    Child<QSpinBox>(&dialog, "cellSpacing")->setValue(11);
    QSpinBox* width = Child<QSpinBox>(&dialog, "borderWidth");
    // Sets the value to the lower limit first, so the step down would give -1 if the spin box let
    // it. The stored width is checked to be 0 below.
    width->setValue(0);
    width->stepDown();  // never below 0
    Child<QCheckBox>(&dialog, "alwaysOnePage")->setChecked(true);
    Child<QRadioButton>(&dialog, "linkNothing")->setChecked(true);
    Child<QRadioButton>(&dialog, "slideShowType2")->setChecked(true);
    // This box and the next are the reverse of what is stored: without "lowercase" keep_case
    // becomes 1, and without "showStyle" the bit that suppresses the dialog is set.
    Child<QCheckBox>(&dialog, "lowercase")->setChecked(false);
    Child<QCheckBox>(&dialog, "showStyle")->setChecked(false);
    Child<QRadioButton>(&dialog, "overwriteAsk")->setChecked(true);
    QCheckBox* autorun = Child<QCheckBox>(&dialog, "autorunEnable");
    // The click aims at the left edge because a check box reacts only over its mark and label, and
    // the widget can be wider than both, so its centre might miss. Ticking the box must also pick
    // a choice, which the next check finds to be the index page.
    QTest::mouseClick(autorun, Qt::LeftButton, {}, QPoint(4, autorun->height() / 2));
    QVERIFY(Child<QRadioButton>(&dialog, "autorunIndex")->isChecked());
    dialog.StoreAll();
    const AdvancedSettings& a = ws.advanced();
    QCOMPARE(TextOf(a.index_page), std::string_view("start.htm"));
    QCOMPARE(a.cell_spacing, 11);
    QCOMPARE(a.table_border_width, 0);
    QVERIFY(a.option_bits & kAlwaysOnePage);
    QCOMPARE(a.link_target, int(kLinkNothing));
    QCOMPARE(a.slide_show.type, int(kSlideShowInImagePages));
    QCOMPARE(a.keep_case, 1);
    QCOMPARE(a.autorun, int(kAutorunFirstIndexPage));
    QVERIFY(ws.preferences().startup_bits & kNoStyleDialogOnStartup);
    QCOMPARE(ws.preferences().overwrite_mode, int(kOverwriteAsk));
    // Only the separate slide show page has a transition, loop and file name.
    QVERIFY(Child<QSpinBox>(&dialog, "slideShowSpeed")->isEnabled());
    QVERIFY(!Child<QLineEdit>(&dialog, "slideShowFile")->isEnabled());
  }

  void OkWithoutChangesLeavesTheWorkspaceUnmodified() {
    test::DialogFixture f;
    QVERIFY(f.ok());
    Workspace& ws = f.doc().workspace();
    const AdvancedSettings before = ws.advanced();
    // Cleared so that a set flag afterwards can only come from the dialog.
    ws.flags().settings_modified = false;
    // The steps are registered before the dialog is opened, since the call below returns only
    // after it closes. A QVERIFY in here leaves just the lambda when it fails, so the button is
    // not looked up in a null dialog.
    test::WhenShown([] {
      auto* dialog = test::WaitFor<AdvancedOptionsDialog>("advancedOptions");
      QVERIFY(dialog);
      Child<TButton>(dialog, "ok")->Click();
    });
    ShowAdvancedSettings(nullptr, f.doc());
    QVERIFY(!ws.flags().settings_modified);
    QCOMPARE(FirstDifference(ws.advanced(), before), -1L);
  }

  void CancelAfterApplyKeepsWhatApplyStoredAndThePageIsRemembered() {
    test::DialogFixture f;
    QVERIFY(f.ok());
    Workspace& ws = f.doc().workspace();
    ws.flags().settings_modified = false;
    test::WhenShown([] {
      auto* dialog = test::WaitFor<AdvancedOptionsDialog>("advancedOptions");
      QVERIFY(dialog);
      dialog->ShowPage(kFileNamesPage);
      Child<QLineEdit>(dialog, "indexPage")->setText("applied.htm");
      Child<TButton>(dialog, "apply")->Click();
      // Apply stores but must leave the dialog open, otherwise the second edit below would have no
      // control to go to.
      QVERIFY(dialog->isVisible());
      // This text lives only in the control. Cancel drops it, so the record keeps "applied.htm"
      // from the Apply before, and the modified flag stays set because that change is real.
      Child<QLineEdit>(dialog, "indexPage")->setText("cancelled.htm");
      Child<TButton>(dialog, "cancel")->Click();
    });
    ShowAdvancedSettings(nullptr, f.doc());
    QCOMPARE(TextOf(ws.advanced().index_page), std::string_view("applied.htm"));
    QVERIFY(ws.flags().settings_modified);
    // The page is remembered although the dialog was left with Cancel. The next dialog names no
    // page and so opens there.
    QCOMPARE(AdvancedOptionsDialog::RememberedPage(), int(kFileNamesPage));
    AdvancedOptionsDialog again(f.doc(), {}, nullptr);
    QCOMPARE(again.current_page(), int(kFileNamesPage));
    // An explicit page wins over the remembered one.
    AdvancedOptionsDialog links(f.doc(), {}, nullptr, kThumbnailLinksPage);
    QCOMPARE(links.current_page(), int(kThumbnailLinksPage));
  }

  void FolderNamesLoseBackslashesAndOuterSlashes() {
    test::DialogFixture f;
    QVERIFY(f.ok());
    Workspace& ws = f.doc().workspace();
    AdvancedOptionsDialog dialog(f.doc(), {}, nullptr, kFoldersPage);
    QCheckBox* use = Child<QCheckBox>(&dialog, "useSubfolders");
    QLineEdit* images = Child<QLineEdit>(&dialog, "imagesFolder");
    // The box is switched off and on again, so both states are seen whatever the record held at
    // the start.
    use->setChecked(false);
    QVERIFY(!images->isEnabled());
    use->setChecked(true);
    QVERIFY(images->isEnabled());
    // With the C++ escapes resolved the text is \media\img\. Backslashes turn into slashes, giving
    // /media/img/, and then the outer ones go, which leaves media/img. The inner one has to
    // survive as the folder separator.
    images->setText("\\media\\img\\");
    // A lone slash has nothing left once the outer slashes are gone, which is the way a name typed
    // by the user can end up empty.
    Child<QLineEdit>(&dialog, "graphicsFolder")->setText("/");
    dialog.StoreAll();
    QCOMPARE(TextOf(ws.advanced().folder_names[kImagesFolder]), std::string_view("media/img"));
    QCOMPARE(ws.advanced().in_subfolder[kImagesFolder], 1);
    // A name that ends up empty keeps its role in the output folder.
    QCOMPARE(TextOf(ws.advanced().folder_names[kGraphicsFolder]), std::string_view(""));
    QCOMPARE(ws.advanced().in_subfolder[kGraphicsFolder], 0);
    QCOMPARE(Child<QLineEdit>(&dialog, "outputFolder")->text(),
             QString::fromStdString(ws.output_folder()));
  }

  void SameColorsCopiesTheChangedGroup() {
    test::DialogFixture f;
    QVERIFY(f.ok());
    AdvancedOptionsDialog dialog(f.doc(), {}, nullptr, kTextSettingsPage);
    auto* page = qobject_cast<TextSettingsPage*>(dialog.page(kTextSettingsPage));
    QVERIFY(page);
    // Does what a user's choice does: the button takes the colour first, then the signal tells the
    // page. The order matters, since the page copies from the buttons and would otherwise copy the
    // old colour.
    auto choose = [&](int group, int index, uint32_t color) {
      ColorButton* button = page->color(group, index).button();
      button->SetColor(color);
      emit button->colorChosen(color);
    };
    // Unticked, groups are independent.
    const uint32_t image_link = page->color(1, kLinkColor).value();
    choose(0, kLinkColor, 0x0000FF);
    QCOMPARE(page->color(1, kLinkColor).value(), image_link);
    Child<QCheckBox>(&dialog, "sameColors")->setChecked(true);
    // Only the link colour is changed, yet all four pairs are compared: a change copies the whole
    // group, so colours that differed before the box was ticked become equal too.
    choose(0, kLinkColor, 0x00FF00);
    for (int i = 0; i < 4; ++i) {
      QCOMPARE(page->color(1, i).value(), page->color(0, i).value());
    }
    // Copying works in both directions: the group changed last is the source, so a colour chosen
    // in group 1 now replaces the one in group 0.
    choose(1, kTextColor, 0x123456);
    QCOMPARE(page->color(0, kTextColor).value(), 0x123456u);
    dialog.StoreAll();
    for (int i = 0; i < 4; ++i) {
      QCOMPARE(TextOf(f.doc().workspace().advanced().image_colors[i]),
               TextOf(f.doc().workspace().advanced().index_colors[i]));
    }
    // "Default Page Colors" disables all eight buttons.
    Child<QCheckBox>(&dialog, "defaultColors")->setChecked(true);
    // One button of each group stands for the rest.
    QVERIFY(!page->color(0, kTextColor).button()->isEnabled());
    QVERIFY(!page->color(1, kActiveLinkColor).button()->isEnabled());
  }

  void FileNamesShowTheirLiveExample() {
    test::DialogFixture f;
    QVERIFY(f.ok());
    // Both fields are set before the dialog is built, because the controls are filled in the
    // constructor.
    SetText(f.doc().workspace().advanced().thumbnails.suffix, "_s");
    SetText(f.doc().workspace().advanced().page_extension, "");
    AdvancedOptionsDialog dialog(f.doc(), {}, nullptr, kFileNamesPage);
    QCOMPARE(Child<QLabel>(&dialog, "thumbnailExample")->text(), QString("example_s.jpg"));
    // Real key strokes, not setText, so the example must follow the typing without a store in
    // between.
    QTest::keyClicks(Child<QLineEdit>(&dialog, "imagePrefix"), "big_");
    // "big_example" is 11 characters long. Only the start and the ending are checked, which leaves
    // room for an image suffix between them.
    QCOMPARE(Child<QLabel>(&dialog, "imageExample")->text().left(11), QString("big_example"));
    QVERIFY(Child<QLabel>(&dialog, "imageExample")->text().endsWith(".jpg"));
    // The empty extension shows as "htm" and stays empty when stored.
    QCOMPARE(Child<QLineEdit>(&dialog, "pageExtension")->text(), QString("htm"));
    dialog.StoreAll();
    // The shown "htm" is a display default. If it were written back, storing an untouched dialog
    // would change the record.
    QCOMPARE(TextOf(f.doc().workspace().advanced().page_extension), std::string_view(""));
  }

  // "Retain JPEG Markers" shows the retain bit and the remove-private setting as one of three
  // choices; storing what is shown changes nothing, and each choice stores its pair (None
  // leaves the remove-private setting as it was).
  void RetainJpegMarkersOffersThreeChoices() {
    // Four stored pairs meet three choices, so two of the pairs share the button None. Every pair
    // is combined with every choice, twelve runs in all, each with a fresh document and dialog.
    struct Case {
      bool retain;
      int32_t remove_private;
      const char* shown;
    } cases[] = {
        {false, 1, "retainMarkersNone"},
        {false, 0, "retainMarkersNone"},
        {true, 0, "retainMarkersAll"},
        {true, 1, "retainMarkersPublic"},
    };
    struct Choice {
      const char* name;
      bool retain;
      int remove_private;  // -1: as it was
    } choices[] = {
        {"retainMarkersNone", false, -1},
        {"retainMarkersAll", true, 0},
        {"retainMarkersPublic", true, 1},
    };
    for (const Case& c : cases) {
      for (const Choice& choice : choices) {
        const QString what =
            QString("%1/%2 -> %3").arg(c.retain).arg(c.remove_private).arg(choice.name);
        test::DialogFixture f;
        QVERIFY(f.ok());
        Workspace& ws = f.doc().workspace();
        // A reference into the live record, so the checks after each store read the new value
        // through it.
        int32_t& bits = ws.advanced().option_bits;
        // Only the retain bit is set or cleared; the other options keep their factory state.
        bits = c.retain ? (bits | kRetainJpegMarkers) : (bits & ~kRetainJpegMarkers);
        f.doc().extension_settings().remove_private_markers = c.remove_private;
        AdvancedOptionsDialog dialog(f.doc(), {}, nullptr, kFileNamesPage);
        QVERIFY2(Child<QRadioButton>(&dialog, c.shown)->isChecked(), qPrintable(what));
        ws.flags().settings_modified = false;
        // The first store happens before any click. It shows that the pairs (false, 1) and (false,
        // 0) stay distinct although both appear as None.
        dialog.StoreAll();
        QVERIFY2(!ws.flags().settings_modified, qPrintable(what));
        QCOMPARE((bits & kRetainJpegMarkers) != 0, c.retain);
        QCOMPARE(f.doc().extension_settings().remove_private_markers, c.remove_private);

        dialog.show();
        // The clicks below need the real layout, so the test waits until the window is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QRadioButton* radio = Child<QRadioButton>(&dialog, choice.name);
        // The choice may be the one already shown. A radio button stays checked when clicked
        // again, so that run is simply the case without a change.
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(4, radio->height() / 2));
        QVERIFY(radio->isChecked());
        dialog.StoreAll();
        // For a stored (true, 1) the choice None has -1 here, so 1 is expected to stay; All would
        // expect 0.
        const int32_t remove_private =
            choice.remove_private < 0 ? c.remove_private : choice.remove_private;
        QCOMPARE((bits & kRetainJpegMarkers) != 0, choice.retain);
        QCOMPARE(f.doc().extension_settings().remove_private_markers, remove_private);
        // The flag was still clear after the first store, so it now reflects the click alone.
        // (false, 1) with None gives no change, while (false, 0) with All changes the retain bit
        // only and must still be reported.
        const bool changed = choice.retain != c.retain || remove_private != c.remove_private;
        QVERIFY2(ws.flags().settings_modified == changed, qPrintable(what));
        // True for just one of the twelve runs, stored (true, 1) with None, so the picture is
        // written once.
        if (c.retain && c.remove_private == 1 && !choice.retain) {
          test::SaveScreenshot(&dialog, "advanced_options_file_names_markers");
        }
      }
    }
  }

  // Links to the originals go to copies in the gallery or to the files here; the box is
  // available only with that link target, and only a real change marks the settings modified.
  void OriginalLinksCopyOrStayLocal() {
    for (const int32_t stored : {0, 1}) {
      for (const bool tick : {false, true}) {
        test::DialogFixture f;
        QVERIFY(f.ok());
        Workspace& ws = f.doc().workspace();
        // Starting from another link target makes the box disabled at first and makes the click on
        // "linkOriginal" a real change.
        ws.advanced().link_target = kLinkImage;
        f.doc().extension_settings().link_original = stored;
        AdvancedOptionsDialog dialog(f.doc(), {}, nullptr, kThumbnailLinksPage);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* copy = Child<QCheckBox>(&dialog, "copyOriginals");
        // The stored value is shown even while the box is disabled, so it isn't lost when another
        // link target is in force.
        QCOMPARE(copy->isChecked(), stored != 0);
        QVERIFY(!copy->isEnabled());
        QRadioButton* original = Child<QRadioButton>(&dialog, "linkOriginal");
        QTest::mouseClick(original, Qt::LeftButton, {}, QPoint(4, original->height() / 2));
        QVERIFY(copy->isEnabled());
        ws.flags().settings_modified = false;
        // A click toggles, so it is made only when the box isn't in the wanted state yet.
        if (copy->isChecked() != tick) copy->click();
        dialog.StoreAll();
        QCOMPARE(ws.advanced().link_target, int32_t{kLinkOriginalImage});
        QCOMPARE(f.doc().extension_settings().link_original, int32_t{tick});
        QCOMPARE(ws.flags().settings_modified, true);  // the link target changed in every case
        ws.flags().settings_modified = false;
        // Storing the same controls again reports nothing, although the record no longer matches
        // the one the dialog opened on: after a store, the stored values are the new starting
        // point.
        dialog.StoreAll();
        QVERIFY(!ws.flags().settings_modified);
        if (stored && tick) test::SaveScreenshot(&dialog, "advanced_options_thumbnail_links");
      }
    }
  }

  void TemplatePathsShowDefaultOrTheirFileName() {
    test::DialogFixture f;
    QVERIFY(f.ok());
    AdvancedSettings& a = f.doc().workspace().advanced();
    // Copied into a string of its own, because the store further down overwrites this field and
    // the old path is still needed for the comparison.
    const std::string default_image(TextOf(a.image_template));
    SetText(a.item_template, "/somewhere/own_item.htm");
    std::vector<std::tuple<std::string, bool, int>> edited;
    AdvancedOptionsHooks hooks;
    // Plays the template editor: it notes its arguments and answers with a new path for the index
    // row and with an empty string for the others, so both outcomes are covered.
    hooks.edit_template = [&](const std::string& path, bool is_default, int kind, QWidget*) {
      edited.emplace_back(path, is_default, kind);
      return kind == HtmlTemplatesPage::kIndexRow ? f.Path("saved_as.htm") : std::string();
    };
    AdvancedOptionsDialog dialog(f.doc(), std::move(hooks), nullptr, kHtmlTemplatesPage);
    auto* page = qobject_cast<HtmlTemplatesPage*>(dialog.page(kHtmlTemplatesPage));
    QVERIFY(page);
    // "Edit" tells the editor whether the file is the default one and takes back its path.
    page->edit_button(HtmlTemplatesPage::kIndexRow)->Click();
    QCOMPARE(edited.size(), size_t{1});
    QCOMPARE(std::get<0>(edited[0]), std::string(TextOf(a.index_template)));
    QVERIFY(std::get<1>(edited[0]));
    QCOMPARE(std::get<2>(edited[0]), 0);
    // The field shows only the file name, while the page keeps the full path. A path other than
    // the default also enables the button that goes back to it.
    QCOMPARE(page->edit(HtmlTemplatesPage::kIndexRow)->text(), QString("saved_as.htm"));
    QVERIFY(page->default_button(HtmlTemplatesPage::kIndexRow)->isEnabled());
    page->default_button(HtmlTemplatesPage::kIndexRow)->Click();
    QCOMPARE(page->edit(HtmlTemplatesPage::kIndexRow)->text(), QString("DEFAULT"));
    QVERIFY(!page->default_button(HtmlTemplatesPage::kIndexRow)->isEnabled());
    QCOMPARE(page->edit(HtmlTemplatesPage::kThumbnailRow)->text(), QString("own_item.htm"));
    QVERIFY(page->default_button(HtmlTemplatesPage::kThumbnailRow)->isEnabled());
    // The thumbnail row opens the thumbnail kind on its own file; an editor left with "No"
    // (an empty answer) keeps the path.
    page->edit_button(HtmlTemplatesPage::kThumbnailRow)->Click();
    QCOMPARE(edited.back(), std::make_tuple(std::string("/somewhere/own_item.htm"), false, 2));
    QCOMPARE(page->path(HtmlTemplatesPage::kThumbnailRow), std::string("/somewhere/own_item.htm"));
    // A path beside the default one with another name is not the default.
    page->ChoosePath(HtmlTemplatesPage::kImageRow, default_image + ".bak");
    // The default path plus ".bak" begins with the whole default path, so a comparison by prefix
    // or by folder alone would wrongly show "DEFAULT" here.
    QCOMPARE(
        page->edit(HtmlTemplatesPage::kImageRow)->text(),
        QString::fromStdString(std::filesystem::path(default_image).filename().string() + ".bak"));
    page->default_button(HtmlTemplatesPage::kThumbnailRow)->Click();
    QCOMPARE(page->edit(HtmlTemplatesPage::kThumbnailRow)->text(), QString("DEFAULT"));
    QVERIFY(!page->default_button(HtmlTemplatesPage::kThumbnailRow)->isEnabled());
    dialog.StoreAll();
    QCOMPARE(TextOf(a.image_template), std::string_view(default_image + ".bak"));
    // The thumbnail row writes the item template. Its expected value is built afresh from the
    // installation folder, since the test replaced the field before the dialog opened.
    QCOMPARE(TextOf(a.item_template),
             TextOf(FactoryAdvancedSettings(f.doc().installation_folder()).item_template));
    AdvancedOptionsDialog plain(f.doc(), {}, nullptr, kHtmlTemplatesPage);
    auto* plain_page = qobject_cast<HtmlTemplatesPage*>(plain.page(kHtmlTemplatesPage));
    // Without an edit_template hook there is no editor to open, so the button is disabled.
    QVERIFY(!plain_page->edit_button(HtmlTemplatesPage::kIndexRow)->isEnabled());
  }

  void ChoosingABackgroundImageTicksBothBoxes() {
    test::DialogFixture f;
    QVERIFY(f.ok());
    AdvancedSettings& a = f.doc().workspace().advanced();
    a.use_background_image = 0;
    a.use_table_color = 1;
    AdvancedOptionsDialog dialog(f.doc(), {}, nullptr, kBackgroundPage);
    dialog.show();
    auto* page = qobject_cast<BackgroundPage*>(dialog.page(kBackgroundPage));
    QVERIFY(page);
    ColorButton* color = Child<ColorButton>(&dialog, "pageColor");
    QVERIFY(color->isEnabled());  // separate colour, no image
    QCOMPARE(page->preview().size(), QSize(128, 128));
    // Hands over the path directly, which leaves the file browser out of this half of the test.
    page->ChooseImage(f.Path("paper.png"));
    QVERIFY(Child<QCheckBox>(&dialog, "useBackgroundImage")->isChecked());
    QVERIFY(Child<QCheckBox>(&dialog, "separateColor")->isChecked());
    // The image takes the place of the page colour, so the colour button is disabled again.
    QVERIFY(!color->isEnabled());
    QCOMPARE(Child<QLineEdit>(&dialog, "backgroundImage")->text(), QString("paper.png"));
    test::SaveScreenshot(&dialog, "advanced_options_background_image");
    dialog.StoreAll();
    QCOMPARE(TextOf(a.background_image), std::string_view(f.Path("paper.png")));
    QCOMPARE(a.use_background_image, 1);
    // Ticking "Use Background Image" with no image chosen opens the browser instead.
    SetText(a.background_image, "");
    a.use_background_image = 0;
    AdvancedOptionsDialog again(f.doc(), {}, nullptr, kBackgroundPage);
    again.show();
    bool browsed = false;
    // Has to be registered before the click, because the browser opens and closes while the click
    // is still being handled.
    test::OnWindow("backgroundBrowser", [&](QWidget* browser) {
      browsed = true;
      test::SaveScreenshot(browser, "advanced_options_background_browser");
    });
    QCheckBox* use = Child<QCheckBox>(&again, "useBackgroundImage");
    QTest::mouseClick(use, Qt::LeftButton, {}, QPoint(4, use->height() / 2));
    QVERIFY(browsed);
    QVERIFY(!use->isChecked());  // the browser was cancelled
  }

  void FtpSettingsAreNormalisedAndStoredOnlyWhenChanged() {
    test::DialogFixture f;
    QVERIFY(f.ok());
    FtpSettings& ftp = f.doc().ftp();
    // Both values are already in their cleaned form, so cleaning them up during the first store
    // can't look like a change.
    SetText(ftp.server, "host.example");
    SetText(ftp.remote_directory, "www/gallery");
    // This page reports to the workspace's modified flag, unlike the pages above, which use the
    // one for the settings.
    f.doc().workspace().flags().workspace_modified = false;
    {
      // Nothing changed: the record and the workspace stay as they were (port 0 shows as 21).
      AdvancedOptionsDialog dialog(f.doc(), {}, nullptr, kFtpSettingsPage);
      QCOMPARE(Child<QSpinBox>(&dialog, "ftpPort")->value(), 21);
      QVERIFY(Child<QLineEdit>(&dialog, "ftpPassword")->echoMode() == QLineEdit::Password);
      // This dialog is never shown, so isVisible would be false for every control. isVisibleTo
      // asks whether the box would appear if the dialog did.
      QVERIFY(!Child<QCheckBox>(&dialog, "ftpDeleteAborted")->isVisibleTo(&dialog));
      dialog.StoreAll();
      QVERIFY(!f.doc().workspace().flags().workspace_modified);
      // The 21 in the spin box only stands for the stored 0 and must not be written back while
      // nothing has changed.
      QCOMPARE(ftp.port, uint16_t{0});
      // Only passive mode changes: that is a change.
      Child<QCheckBox>(&dialog, "ftpPassive")->setChecked(true);
      dialog.StoreAll();
      QVERIFY(f.doc().workspace().flags().workspace_modified);
      QVERIFY(ftp.flags & kFtpPassive);
    }
    // A typed server and directory lose "ftp://", backslashes and outer slashes.
    SetText(ftp.server, " ftp://Host/ ");
    AdvancedOptionsDialog dialog(f.doc(), {}, nullptr, kFtpSettingsPage);
    QCOMPARE(Child<QLineEdit>(&dialog, "ftpServer")->text(), QString("Host"));
    Child<QLineEdit>(&dialog, "ftpDirectory")->setText("\\pub\\photos\\");
    Child<QLineEdit>(&dialog, "ftpPassword")->setText("secret");
    dialog.StoreAll();
    QCOMPARE(FieldText(ftp.server), std::string_view("Host"));
    QCOMPARE(FieldText(ftp.remote_directory), std::string_view("pub/photos"));
    // The record holds the password scrambled, so it is compared after unscrambling.
    QCOMPARE(UnscrambledPassword(ftp), std::string("secret"));
    test::SaveScreenshot(&dialog, "advanced_options_ftp");
  }

  void InsertTagShowsTheTextTemplateMenuAndInsertsAtTheCaret() {
    test::DialogFixture f;
    QVERIFY(f.ok());
    AdvancedOptionsHooks hooks;
    hooks.insert_tag = [](QLineEdit* edit, QWidget* anchor) {
      ShowTextTemplateTagMenu(edit, anchor);
    };
    AdvancedOptionsDialog dialog(f.doc(), std::move(hooks), nullptr, kThumbnailTemplatePage);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    OptionsPage* page = dialog.page(kThumbnailTemplatePage);
    QLineEdit* text = page->findChild<QLineEdit*>("templateText");
    auto* insert = page->findChild<TButton*>("insertTag");
    text->setText("<i></i>");
    // Position 3 lies just behind "<i>", so the tag must land between the two marks and not at the
    // end.
    text->setCursorPosition(3);
    bool shown = false;
    // The click on the button returns only after the menu has closed, so the rest has to run
    // inside the menu's own event loop. The timer looks every 5 ms until the menu is up.
    auto* timer = new QTimer(&dialog);
    connect(timer, &QTimer::timeout, timer, [&, timer] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu || !menu->isVisible()) return;
      // Stopped before anything else, so that events handled while the pictures are taken can't
      // start these steps a second time.
      timer->stop();
      shown = true;
      QCOMPARE(menu->actions().size(), 18);
      QCOMPARE(menu->pos(), insert->mapToGlobal(QPoint(5, 5)));
      menu->setActiveAction(menu->actions()[1]);  // "Long caption"
      // The menu is a window of its own: paint it over the dialog for the picture.
      const QRect frame(dialog.mapToGlobal(QPoint(0, 0)), dialog.size());
      const QRect all = frame.united(menu->geometry());
      const qreal dpr = dialog.devicePixelRatioF();
      // The pixmap is sized in device pixels and told its ratio, so the drawing below can use
      // window coordinates and stays sharp on a scaled screen.
      QPixmap shot(all.size() * dpr);
      shot.setDevicePixelRatio(dpr);
      // The dialog and the menu may leave corners of their common rectangle uncovered; without the
      // fill those would be undefined pixels.
      shot.fill(Qt::white);
      {
        // The inner block ends the painter before the pixmap is handed on.
        QPainter p(&shot);
        // Screen positions are turned into picture positions by subtracting the corner of the
        // common rectangle, which also works when the menu sticks out of the dialog.
        p.drawPixmap(frame.topLeft() - all.topLeft(), dialog.grab());
        p.drawPixmap(menu->pos() - all.topLeft(), menu->grab());
      }
      QLabel label;
      label.setPixmap(shot);
      label.resize(shot.deviceIndependentSize().toSize());
      test::SaveScreenshot(&label, "advanced_options_tag_menu");
      // Return triggers the entry made active above and closes the menu, which lets the click on
      // the button return.
      QTest::keyClick(menu, Qt::Key_Return);
    });
    timer->start(5);
    insert->Click();
    QVERIFY(shown);
    // The tag arrives with a blank on either side, so "<i></i>" becomes "<i> %tamoLongCaption%
    // </i>".
    QCOMPARE(text->text(), QString("<i> %tamoLongCaption% </i>"));
    dialog.StoreAll();
    QCOMPARE(TextOf(f.doc().workspace().advanced().text_templates[kThumbnailCaption].text),
             std::string_view("<i> %tamoLongCaption% </i>"));
  }

  void TextTemplatePagesOfferTheirChoices() {
    test::DialogFixture f;
    QVERIFY(f.ok());
    AdvancedSettings& a = f.doc().workspace().advanced();
    SetText(a.font_faces[kImageCaptionFace], "");
    QStringList tagged;
    AdvancedOptionsHooks hooks;
    // Stands in for the tag menu: it inserts at once and notes the text after it, so the list
    // shows both how often it was called and where the tag went.
    hooks.insert_tag = [&](QLineEdit* edit, QWidget*) {
      edit->insert("<%N>");
      tagged << edit->text();
    };
    AdvancedOptionsDialog dialog(f.doc(), std::move(hooks), nullptr, kImageTextTemplatePage);
    auto* page = qobject_cast<TextTemplatePage*>(dialog.page(kImageTextTemplatePage));
    QVERIFY(page);
    const QStringList sizes = FontSizeChoices();
    // Positions in this list matter, not just the texts: "None" is 0, the sizes 1 to 7 sit at
    // their own number, and the relative ones begin with "+1" at 8.
    QCOMPARE(sizes.size(), kFontSizeChoiceCount);
    QCOMPARE(sizes.mid(0, 2), (QStringList{"None", "1"}));
    QCOMPARE(sizes.mid(7, 3), (QStringList{"7", "+1", "+2"}));
    QCOMPARE(sizes.back(), QString("-7"));
    QCOMPARE(page->font_face()->count(), 7);  // no free face on this page
    QVERIFY(page->findChild<QLineEdit*>("altText"));
    // The alternative text belongs to the image caption page; the title page must not offer it.
    QVERIFY(!dialog.page(kTitleTemplatePage)->findChild<QLineEdit*>("altText"));
    // A typed face is stored as typed; the tag menu inserts at the caret.
    page->font_face()->setEditText("Fira Sans");
    QLineEdit* text = page->findChild<QLineEdit*>("templateText");
    text->setText("ab");
    text->setCursorPosition(1);
    page->findChild<TButton*>("insertTag")->Click();
    QCOMPARE(tagged, QStringList{"a<%N>b"});
    dialog.StoreAll();
    QCOMPARE(TextOf(a.font_faces[kImageCaptionFace]), std::string_view("Fira Sans"));
    QCOMPARE(TextOf(a.text_templates[kImageCaption].text), std::string_view("a<%N>b"));
    // Without a tag menu the button is disabled.
    AdvancedOptionsDialog plain(f.doc(), {}, nullptr, kTitleTemplatePage);
    QVERIFY(!plain.page(kTitleTemplatePage)->findChild<TButton*>("insertTag")->isEnabled());
  }

  // The real overlay editor, hosted as the main window hosts it: Apply stores its objects into
  // the document, Cancel afterwards keeps them.
  void OverlayEditorIsStoredWithTheOtherPages() {
    test::DialogFixture f;
    QVERIFY(f.ok());
    // The editor takes the resampler by reference, so it is loaded here, where it outlives the
    // dialog.
    Result<std::unique_ptr<ResamplerLibrary>> resampler = ResamplerLibrary::Load();
    QVERIFY(resampler.ok());
    AdvancedOptionsHooks hooks;
    OverlayEditorPage* editor = nullptr;
    // Called while the dialog is being built. The parent passed in owns the widget; the store
    // callback keeps its own copy of the pointer.
    hooks.make_overlay_page = [&](QWidget* parent) {
      editor = new OverlayEditorPage(f.doc(), **resampler, parent);
      return HostedPage{editor, [e = editor] { e->Store(); }};
    };
    // The editor pointer is captured by reference, because it is still null here and gets its
    // value only when the dialog is built.
    test::WhenShown([&] {
      auto* dialog = test::WaitFor<AdvancedOptionsDialog>("advancedOptions");
      QVERIFY(dialog && editor);
      QTest::mouseClick(editor->add_text_button(), Qt::LeftButton);
      test::SaveScreenshot(dialog, "advanced_options_overlays");
      Child<TButton>(dialog, "apply")->Click();
      QCOMPARE(f.doc().overlays().objects().size(), size_t{1});
      // The second object exists only in the editor. Cancel doesn't store, so the document still
      // holds one object at the end.
      QTest::mouseClick(editor->add_text_button(), Qt::LeftButton);
      Child<TButton>(dialog, "cancel")->Click();
    });
    ShowAdvancedSettings(nullptr, f.doc(), std::move(hooks), kOverlaysPage);
    QCOMPARE(f.doc().overlays().objects().size(), size_t{1});
  }

  void HelpOpensThePageOfTheTopicShown() {
    test::DialogFixture f;
    QVERIFY(f.ok());
    // In place before the first click, otherwise the pages would open in the system's browser.
    UrlCatcher catcher;
    AdvancedOptionsDialog dialog(f.doc(), {}, nullptr, kFoldersPage);
    Child<TButton>(&dialog, "help")->Click();
    // The same button is pressed again after changing the page, which shows that its topic is
    // looked up at the click and not fixed when the dialog opens.
    dialog.ShowPage(kSlideShowPage);
    Child<TButton>(&dialog, "help")->Click();
    Child<TButton>(&dialog, "prefsHelp")->Click();
    // The order of the list is the order of the clicks: the Folders topic with its anchor, then
    // the slide show page, then the preferences.
    QCOMPARE(catcher.urls.size(), 3);
    QVERIFY2(catcher.urls[0].toString().endsWith("adv_sett.htm#Folders"),
             qPrintable(catcher.urls[0].toString()));
    QVERIFY(catcher.urls[1].toString().endsWith("sshow.htm"));
    QVERIFY(catcher.urls[2].toString().endsWith("prefs.htm"));
    // The topics are pages of our own help.
    for (const QUrl& url : catcher.urls)
      QVERIFY2(QFile::exists(url.toLocalFile()), qPrintable(url.toString()));
  }

  void OverlaysPageHostsTheWidgetItIsGiven() {
    test::DialogFixture f;
    QVERIFY(f.ok());
    AdvancedOptionsHooks hooks;
    // Counts the calls of the store callback. Apply must make one, and Cancel must add none.
    int stores = 0;
    hooks.make_overlay_page = [&](QWidget* parent) {
      auto* label = new QLabel("overlay editor", parent);
      label->setObjectName("overlayEditor");
      return HostedPage{label, [&] { ++stores; }};
    };
    AdvancedOptionsDialog dialog(f.doc(), std::move(hooks), nullptr, kOverlaysPage);
    dialog.show();
    QLabel* hosted = Child<QLabel>(&dialog, "overlayEditor");
    QVERIFY(hosted && hosted->isVisible());
    // The widget has to sit inside the overlays page itself; being merely visible somewhere in the
    // dialog would not be enough.
    QVERIFY(dialog.page(kOverlaysPage)->isAncestorOf(hosted));
    Child<TButton>(&dialog, "apply")->Click();
    QCOMPARE(stores, 1);
    Child<TButton>(&dialog, "cancel")->Click();
    QCOMPARE(stores, 1);
  }
};

}  // namespace tamo

// Supplies main with a QApplication, which the widgets need, and runs the tests. The include after
// it brings in the moc output, needed because the Q_OBJECT classes are defined in this source and
// not in a header.
QTEST_MAIN(tamo::AdvancedOptionsTest)
#include "advanced_options_test.moc"
