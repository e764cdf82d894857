// The "Gallery Properties" box: an untitled workspace, and a saved one with its facts.
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>
#include <ctime>

#include "app/dialogs/gallery_properties_box.h"
#include "dialog_fixture.h"
#include "document/storage/document_file.h"
#include "tests/ui/screenshot.h"

namespace tamo {

// Checks the text that describes a gallery, then the modal box that shows it. Both slots build a
// fixture of their own, so neither sees the other's document. The first compares the whole text of
// a new document; the second changes layout, pictures and path and then looks for single lines.
// The text comes from a plain function call, so a window is needed just for the last step, whose
// actions are queued before the blocking call.
class GalleryPropertiesTest : public QObject {
  Q_OBJECT

 private slots:
  void UntitledWorkspaceHasNoNameAndNoDates() {
    test::DialogFixture f;
    QVERIFY(f.ok());
    QCOMPARE(QString::fromStdString(GalleryPropertiesText(f.doc())),
             QString("<noname> :\n_________________________________\n\nGallery type: \tTable\n"
                     "Total Pictures:  \t0\nColumns x Rows:  \t4 x 3\nPages:  \t\t0\n"
                     "Creation Date:  \tn/a\nModification Date:  \tn/a\n"));
    // A path whose file is gone counts as no name.
    f.doc().workspace().SetWorkspacePath(f.Path("gone.gw"));
    QVERIFY(GalleryPropertiesText(f.doc()).starts_with("<noname> :\n"));
  }

  void SavedWorkspaceShowsItsFacts() {
    test::DialogFixture f;
    QVERIFY(f.ok());
    GalleryLayout& layout = f.doc().workspace().layout();
    layout.gallery_type = kGalleryLeftFrame;
    layout.columns = 2;
    layout.rows = 2;
    // Five pictures are one more than a 2 x 2 page holds, so the page count has to round up.
    for (int i = 0; i < 5; ++i) {
      WorkspacePicture p;
      p.path = f.Path("p" + std::to_string(i) + ".jpg");
      f.list().AddPictureFromWorkspace(std::move(p));
    }
    const std::string path = f.Path("trip.gw");
    // The file must really exist before its path is set: the dates come from it, and the other
    // slot shows that a path without a file gives "<noname>".
    QVERIFY(SaveDocument(f.doc(), path, DocumentKind::kWorkspace).ok());
    f.doc().workspace().SetWorkspacePath(path);

    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_mon counts from 0 and tm_year from 1900, so both are shifted; January, stored as 0,
    // prints as 01.
    const QString today =
        QString::asprintf("%02d/%02d/%d", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
    const QString text = QString::fromStdString(GalleryPropertiesText(f.doc()));
    QVERIFY2(text.startsWith(QString::fromStdString(path) + " :\n"), qPrintable(text));
    QVERIFY(text.contains("Gallery type: \tLeft frame\n"));
    // 5 pictures over 2 x 2 = 4 cells give 2 pages, 4 pictures and then 1.
    QVERIFY(text.contains("Total Pictures:  \t5\nColumns x Rows:  \t2 x 2\nPages:  \t\t2\n"));
    QVERIFY(text.contains("Modification Date:  \t" + today + "\n"));
    // Where the file system keeps no creation time the box says so.
    QVERIFY(text.contains(QRegularExpression("Creation Date:  \t(" + today + "|n/a)\n")));

    test::WhenShown([&] {
      auto* box = test::WaitFor<QMessageBox>("galleryProperties");
      QVERIFY(box);
      QCOMPARE(box->windowTitle(), QString("Gallery Properties"));
      test::SaveScreenshot(box, "gallery_properties");
      box->accept();
    });
    ShowGalleryProperties(nullptr, f.doc());
  }
};

}  // namespace tamo

QTEST_MAIN(tamo::GalleryPropertiesTest)
#include "gallery_properties_test.moc"
