// The style dialog on a real Styles folder: the list order, the previews decoded from the
// style pictures, the missing-preview text, Load by double click, Cancel keeping the box, and
// Help.
#include "app/dialogs/style_dialog.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QUrl>

#include "dialog_fixture.h"
#include "tests/ui/screenshot.h"
#include "ui/tbutton.h"

namespace tamo {

// Stands in for the browser: records the addresses the dialog opens.
class UrlCatcher : public QObject {
  Q_OBJECT

 public:
  // The handler is registered for the whole process under the "file" scheme. Qt calls it by the
  // slot name given here, so "Open" must stay in step with the slot's name and its QUrl parameter.
  UrlCatcher() { QDesktopServices::setUrlHandler("file", this, "Open"); }
  // Qt would otherwise keep pointing at a destroyed object for the next local address opened.
  ~UrlCatcher() override { QDesktopServices::unsetUrlHandler("file"); }
  QList<QUrl> opened;

 public slots:
  void Open(const QUrl& url) { opened.append(url); }
};

// The slots share one Styles folder and the list read from it, both set up once by initTestCase().
// They only read styles_, so they don't depend on each other's order. Each queues its steps, makes
// the blocking ChooseStyle() call and then examines the returned choice.
class StyleDialogTest : public QObject {
  Q_OBJECT

 private:
  test::DialogFixture fx_;
  std::vector<StyleEntry> styles_;

  static QStringList Names(QListWidget* list) {
    QStringList names;
    for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
    return names;
  }

 private slots:
  void initTestCase() {
    QVERIFY(fx_.ok());
    const std::string folder = fx_.Path("Styles");
    // The names are given out of order on purpose, so that a listing in creation order could not
    // pass for a sorted one.
    for (const char* name : {"Zebra.gs", "default.gs", "Blue.gs"}) {
      test::WriteText(folder + "/" + name, "TPR1");
    }
    // Only Blue gets a picture, which leaves Default as the style for the missing-preview text.
    QVERIFY(test::MakePicture(folder + "/Blue.jpg", "600x400"));
    styles_ = ListStylesInFolder(folder);
    QCOMPARE(styles_.size(), size_t{3});
  }

  void ListsDefaultFirstWithPreviewsAndLoadsByDoubleClick() {
    bool driven = false;
    test::WhenShown([&] {
      QWidget* dialog = test::WaitForWindow("styleDialog");
      if (!dialog) return test::CloseModals();
      auto* list = dialog->findChild<QListWidget*>("styles");
      auto* preview = dialog->findChild<QLabel*>("preview");
      QStringList expected;
      // The expected order comes from the listing function, so this compares dialog and listing;
      // the next check pins down that Default is first.
      for (const StyleEntry& e : styles_) expected << QString::fromStdString(e.name);
      QCOMPARE(Names(list), expected);
      QCOMPARE(list->item(0)->text(), QString("Default"));
      QCOMPARE(list->currentRow(), 0);
      // The preview is polled because it need not be there as soon as the row is selected.
      QTRY_COMPARE(preview->text(), QString("Can not find the image file for this gallery style."));
      QCOMPARE(list->toolTip(), QString("Style's list"));
      QCOMPARE(dialog->findChild<TButton*>("cancel")->toolTip(),
               QString("Close Style dialog.\nNo style will be loaded"));

      const int blue = expected.indexOf("Blue");
      list->setCurrentRow(blue);
      QTRY_VERIFY(!preview->pixmap().isNull());
      // 600 x 400 shrinks into the area less 20 by 20, keeping its aspect ratio.
      const QSize shown = preview->pixmap().deviceIndependentSize().toSize();
      const QSize room = preview->size() - QSize(20, 20);
      QVERIFY2(shown.width() <= room.width() && shown.height() <= room.height(),
               qPrintable(QString("%1x%2").arg(shown.width()).arg(shown.height())));
      // Fitting inside the room is not enough, since a tiny picture would fit too: one side must
      // fill it exactly.
      QVERIFY(shown.width() == room.width() || shown.height() == room.height());
      // The aspect ratio 600:400 is compared by cross multiplication to stay in integers. 300 x
      // 200 gives 120000 - 120000 = 0, and 300 x 201 gives a difference of 600, so a height
      // rounded by one pixel still passes.
      QVERIFY(qAbs(shown.width() * 400 - shown.height() * 600) <= 600);
      test::SaveScreenshot(dialog, "style_dialog");

      QListWidgetItem* item = list->item(blue);
      // visualItemRect() is in viewport coordinates, so the clicks go to the viewport and not to
      // the list itself.
      const QPoint at = list->visualItemRect(item).center();
      // The first click of a double click selects; the second is the double click.
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
      QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
      driven = true;
    });
    // The empty string means no style is preselected, which is why row 0 was current above; the
    // box starts ticked and is returned untouched.
    const StyleChoice choice = ChooseStyle(nullptr, styles_, "", true, fx_.dir());
    QVERIFY(driven);
    QVERIFY(choice.path.has_value());
    QCOMPARE(QString::fromStdString(*choice.path),
             QString::fromStdString(fx_.Path("Styles/Blue.gs")));
    QVERIFY(choice.show_at_startup);
  }

  void CancelKeepsTheBoxAndTheLastChoiceIsPreselected() {
    const std::string zebra = fx_.Path("Styles/Zebra.gs");
    bool driven = false;
    test::WhenShown([&] {
      QWidget* dialog = test::WaitForWindow("styleDialog");
      if (!dialog) return test::CloseModals();
      auto* list = dialog->findChild<QListWidget*>("styles");
      QCOMPARE(list->currentItem()->text(), QString("Zebra"));
      auto* box = dialog->findChild<QCheckBox*>("showAtStartup");
      QVERIFY(box->isChecked());
      // The box starts ticked, so one click unticks it. Cancel then drops the style but not this
      // change, as the two checks at the end show.
      QTest::mouseClick(box, Qt::LeftButton);
      QTest::mouseClick(dialog->findChild<TButton*>("cancel"), Qt::LeftButton);
      driven = true;
    });
    // The last choice is passed as a full path, while the list shows just the name "Zebra".
    const StyleChoice choice = ChooseStyle(nullptr, styles_, zebra, true, fx_.dir());
    QVERIFY(driven);
    QVERIFY(!choice.path.has_value());
    QVERIFY(!choice.show_at_startup);
  }

  void AnEmptyListDisablesLoadAndHelpOpensItsPage() {
    UrlCatcher browser;
    bool driven = false;
    test::WhenShown([&] {
      QWidget* dialog = test::WaitForWindow("styleDialog");
      if (!dialog) return test::CloseModals();
      QVERIFY(!dialog->findChild<TButton*>("load")->isEnabled());
      QTest::mouseClick(dialog->findChild<TButton*>("help"), Qt::LeftButton);
      QTRY_COMPARE(browser.opened.size(), 1);
      // Only the end of the address is compared, because the folder in front of it differs from
      // run to run.
      QVERIFY(browser.opened[0].toString().endsWith("/help/styles.htm"));
      QTest::keyClick(dialog, Qt::Key_Escape);
      driven = true;
    });
    // An empty list leaves nothing to load, so Esc is used to end the dialog.
    const StyleChoice choice = ChooseStyle(nullptr, {}, "", false, fx_.dir());
    QVERIFY(driven);
    QVERIFY(!choice.path.has_value());
    QVERIFY(!choice.show_at_startup);
  }
};

}  // namespace tamo

QTEST_MAIN(tamo::StyleDialogTest)
#include "style_dialog_test.moc"
