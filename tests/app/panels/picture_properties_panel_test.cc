// The picture properties panel driven by clicks and keys: texts typed go into the picture
// entries and a saved workspace, placeholders never become texts, custom texts are added up to
// 20, and the buttons follow the current picture.
#include "app/panels/picture_properties_panel.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <ctime>

#include "app/panels/picture_info_text.h"
#include "document/storage/document_file.h"
#include "document/storage/gallery_document.h"
#include "platform/folders.h"
#include "tests/ui/screenshot.h"
#include "ui/tbutton.h"

namespace tamo {
namespace {

using Panel = PicturePropertiesPanel;

struct Fixture {
  QTemporaryDir dir;
  std::unique_ptr<GalleryDocument> doc;

  explicit Fixture(int pictures) {
    auto made = GalleryDocument::Create(InstallationFolder(), dir.path().toStdString() + "/out/");
    if (made.ok()) doc = std::move(*made);
    for (int i = 0; doc && i < pictures; ++i) {
      WorkspacePicture p;
      p.path = "/photos/holiday/pic" + std::to_string(i) + ".jpg";
      doc->workspace().pictures().AddPictureFromWorkspace(std::move(p));
    }
  }
  Workspace& ws() { return doc->workspace(); }
  PictureEntry& entry(int i) { return ws().pictures().At(i); }
  bool modified() const { return doc->workspace().flags().workspace_modified; }
};

QLineEdit* Box(Panel& p, const char* name) { return p.findChild<QLineEdit*>(name); }
TButton* Button(Panel& p, const char* name) { return p.findChild<TButton*>(name); }

// Picks an entry of the text selector as the user does.
void Choose(Panel& p, int index) {
  QComboBox* combo = p.findChild<QComboBox*>();
  combo->setCurrentIndex(index);
  emit combo->activated(index);
}

void Focus(QLineEdit* box) {
  QTest::mouseClick(box, Qt::LeftButton);
  QTRY_VERIFY(box->hasFocus());
}

}  // namespace

class PicturePropertiesPanelTest : public QObject {
  Q_OBJECT

 private slots:
  // The user's path: a caption typed, then Next; the entry, the workspace flag and a saved
  // and reloaded workspace all hold it, and the next picture shows its placeholders.
  void CaptionTypedThenNextIsStoredAndSaved() {
    Fixture f(2);
    QVERIFY(f.doc);
    Panel panel(f.ws());
    QObject::connect(&panel, &Panel::nextRequested, &panel,
                     [&] { panel.SetCurrentPicture(panel.current_picture() + 1); });
    panel.resize(900, 90);
    panel.show();
    panel.SetCurrentPicture(0);
    QCOMPARE(panel.findChild<QGroupBox*>("frame")->title(), QString("pic0.jpg"));
    QCOMPARE(Box(panel, "shortCaption")->text(), Panel::kShortCaptionPlaceholder);
    QCOMPARE(Box(panel, "text")->text(), Panel::kLongCaptionPlaceholder);

    Focus(Box(panel, "shortCaption"));
    QCOMPARE(Box(panel, "shortCaption")->text(), QString());
    QTest::keyClicks(Box(panel, "shortCaption"), "Sunset over the lake");
    Focus(Box(panel, "text"));
    QTest::keyClicks(Box(panel, "text"), "A <b>long</b> one");
    test::SaveScreenshot(&panel, "picture_properties_panel");
    QTest::mouseClick(Button(panel, "next"), Qt::LeftButton);

    QCOMPARE(panel.current_picture(), 1);
    QCOMPARE(f.entry(0).short_caption, std::string("Sunset over the lake"));
    QCOMPARE(f.entry(0).long_caption, std::string("A <b>long</b> one"));
    QVERIFY(f.modified());
    QCOMPARE(panel.findChild<QGroupBox*>("frame")->title(), QString("pic1.jpg"));
    QCOMPARE(Box(panel, "shortCaption")->text(), Panel::kShortCaptionPlaceholder);

    const std::string path = f.dir.path().toStdString() + "/saved.gw";
    QVERIFY(SaveDocument(*f.doc, path, DocumentKind::kWorkspace).ok());
    Fixture g(0);
    QVERIFY(g.doc);
    QVERIFY(LoadDocument(*g.doc, path, DocumentKind::kWorkspace).ok());
    QCOMPARE(g.ws().pictures().count(), 2);
    QCOMPARE(g.entry(0).short_caption, std::string("Sunset over the lake"));
    QCOMPARE(g.entry(0).long_caption, std::string("A <b>long</b> one"));
    QCOMPARE(g.entry(1).short_caption, std::string());
  }

  // Placeholders stay placeholders: entering and leaving an empty box stores nothing and marks
  // nothing; the placeholder typed out stores an empty text; Escape leaves the box untyped.
  void PlaceholdersNeverBecomeTexts() {
    Fixture f(1);
    QVERIFY(f.doc);
    f.entry(0).long_caption = "old caption";
    Panel panel(f.ws());
    panel.resize(900, 90);
    panel.show();
    panel.SetCurrentPicture(0);
    QLineEdit* shortbox = Box(panel, "shortCaption");
    QLineEdit* text = Box(panel, "text");
    QCOMPARE(text->text(), QString("old caption"));

    Focus(shortbox);
    QCOMPARE(shortbox->text(), QString());
    QTest::keyClick(shortbox, Qt::Key_Escape);
    QVERIFY(!shortbox->hasFocus());
    QCOMPARE(shortbox->text(), Panel::kShortCaptionPlaceholder);
    QCOMPARE(f.entry(0).short_caption, std::string());
    QVERIFY(!f.modified());

    Focus(text);
    text->selectAll();
    QTest::keyClicks(text, Panel::kLongCaptionPlaceholder);
    QCOMPARE(f.entry(0).long_caption, std::string());
    QVERIFY(f.modified());
  }

  // "<Add New Custom Text>" adds one custom text each time and selects it, up to 20; then the
  // entry is gone. A custom text typed lands in its own slot.
  void AddNewCustomTextUpToTwenty() {
    Fixture f(1);
    QVERIFY(f.doc);
    Panel panel(f.ws());
    panel.show();
    panel.SetCurrentPicture(0);
    QComboBox* combo = panel.findChild<QComboBox*>();
    QCOMPARE(combo->count(), 3);
    QCOMPARE(combo->itemText(2), QString("<Add New Custom Text>"));

    Choose(panel, 2);
    QCOMPARE(f.ws().custom_text_count(), 1);
    QCOMPARE(panel.text_choice(), 2);
    QCOMPARE(Box(panel, "text")->text(), Panel::kCustomTextPlaceholder);
    Focus(Box(panel, "text"));
    QTest::keyClicks(Box(panel, "text"), "first custom");
    QCOMPARE(f.entry(0).custom_texts[0], std::string("first custom"));
    // Opening the list shows the value just typed.
    QTest::mouseClick(combo, Qt::LeftButton);
    QVERIFY(combo->itemText(2).startsWith("Custom1: first custom"));
    combo->hidePopup();

    for (int n = 2; n <= 20; ++n) {
      Choose(panel, combo->count() - 1);
      QCOMPARE(f.ws().custom_text_count(), n);
      QCOMPARE(panel.text_choice(), 1 + n);
    }
    QCOMPARE(combo->count(), 22);  // caption, link, twenty custom texts, nothing to add
    QVERIFY(combo->itemText(21).startsWith("Custom20:"));
    Choose(panel, 21);
    QCOMPARE(f.ws().custom_text_count(), 20);
    QVERIFY(combo->itemText(2).startsWith("Custom1: first custom"));

    panel.ResetTextSelector();
    QCOMPARE(panel.text_choice(), 0);
  }

  // The buttons follow the current picture; Show Original names its file and rotation.
  void ButtonsFollowTheCurrentPicture() {
    Fixture f(3);
    QVERIFY(f.doc);
    f.entry(2).rotation_requested = 1;
    Panel panel(f.ws());
    panel.show();
    struct Case {
      int index;
      bool remove, previous, next, original;
    } cases[] = {{-1, false, false, false, false},
                 {0, true, false, true, true},
                 {1, true, true, true, true},
                 {2, true, true, false, true}};
    for (const Case& c : cases) {
      panel.SetCurrentPicture(c.index);
      QCOMPARE(Button(panel, "remove")->isEnabled(), c.remove);
      QCOMPARE(Button(panel, "rotate")->isEnabled(), c.remove);
      QCOMPARE(Button(panel, "previous")->isEnabled(), c.previous);
      QCOMPARE(Button(panel, "next")->isEnabled(), c.next);
      QCOMPARE(Button(panel, "showOriginal")->isEnabled(), c.original);
    }
    QSignalSpy original(&panel, &Panel::showOriginalRequested);
    QSignalSpy rotate(&panel, &Panel::rotateRequested);
    QTest::mouseClick(Button(panel, "showOriginal"), Qt::LeftButton);
    QTest::mouseClick(Button(panel, "rotate"), Qt::LeftButton);
    QCOMPARE(original.count(), 1);
    QCOMPARE(original.at(0).at(0).toString(), QString("/photos/holiday/pic2.jpg"));
    QCOMPARE(original.at(0).at(1).toInt(), 1);
    QCOMPARE(rotate.count(), 1);
    // A build disables the panel; afterwards the buttons are as they were.
    panel.setEnabled(false);
    QVERIFY(!Button(panel, "remove")->isEnabled());
    panel.setEnabled(true);
    QVERIFY(Button(panel, "remove")->isEnabled());
    QVERIFY(!Button(panel, "next")->isEnabled());
  }

  void InfoLineShowsSizeAndDate() {
    std::tm date{};
    date.tm_year = 2024 - 1900;
    date.tm_mon = 2;
    date.tm_mday = 14;
    date.tm_hour = 23;
    const int64_t local = timegm(&date);
    struct Case {
      int width;
      uint32_t bytes;
      const char* text;
    } cases[] = {{640, 1536, "640x480\n1 Kbytes\n3/14/2024"},
                 {640, 1024, "640x480\n1024 bytes\n3/14/2024"},
                 {640, 1025, "640x480\n1 Kbytes\n3/14/2024"},
                 {0, 1536, "N/A"}};
    for (const Case& c : cases) {
      PictureEntry e;
      e.picture_width = c.width;
      e.picture_height = 480;
      e.file_size = c.bytes;
      e.file_time = local;
      QCOMPARE(QString::fromStdString(PictureInfoText(e)), QString(c.text));
    }
  }
};

}  // namespace tamo

QTEST_MAIN(tamo::PicturePropertiesPanelTest)
#include "picture_properties_panel_test.moc"
