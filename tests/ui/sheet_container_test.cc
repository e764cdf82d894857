// The thin sheets: the hosted page's place, its enabled state and the hidden notice.
#include "ui/sheet_container.h"

#include <QSignalSpy>
#include <QTest>

#include "screenshot.h"

namespace tamo {

class SheetContainerTest : public QObject {
  Q_OBJECT

 private slots:
  void HostsThePageAndPassesOnEnableAndHide() {
    QWidget main;
    main.resize(1000, 700);
    auto* sheet = new SheetContainer("Image Sheet", &main);
    sheet->setGeometry(SheetGeometry(main.size(), &main));
    auto* page = new QWidget;
    page->resize(400, 300);
    sheet->SetPage(page);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QCOMPARE(sheet->windowTitle(), QString("Image Sheet"));
    QCOMPARE(page->parentWidget(), sheet);
    QCOMPARE(page->pos(), QPoint(0, 5));
    QCOMPARE(page->size(), QSize(400, 300));
    QCOMPARE(sheet->geometry().topLeft(), QPoint(5, 29));
    QCOMPARE(sheet->width(), 990);

    sheet->setEnabled(false);
    QVERIFY(!page->isEnabled());
    sheet->setEnabled(true);
    QVERIFY(page->isEnabled());

    QSignalSpy hidden(sheet, &SheetContainer::sheetHidden);
    sheet->hide();
    QCOMPARE(hidden.count(), 1);
    sheet->show();
    test::SaveScreenshot(&main, "sheet_container");
  }
};

}  // namespace tamo

QTEST_MAIN(tamo::SheetContainerTest)
#include "sheet_container_test.moc"
