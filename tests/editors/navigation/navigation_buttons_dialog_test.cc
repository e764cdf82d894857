// The navigation buttons dialog on a real workspace and the installed button sets: the record
// it writes on OK (mode bits, paired enables, correction, home page address), Cancel writing
// nothing, JPEG buttons never recoloured, and a recoloured set saved, listed, chosen and used by
// a real build.
#include "editors/navigation/navigation_buttons_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "../../ui/screenshot.h"
#include "cli/build_options.h"
#include "document/storage/gallery_document.h"
#include "editors/navigation/button_preview_strip.h"
#include "editors/navigation/color_correction_panel.h"
#include "editors/navigation/rules/navigation_dialog_rules.h"
#include "generator/driver/build_gallery.h"
#include "generator/driver/build_request.h"
#include "imaging/resize/resampler.h"
#include "ui/tbutton.h"

namespace fs = std::filesystem;

namespace tamo {
namespace {

// Reads in binary mode, so that comparing two results compares the files byte for byte. A file
// that cannot be opened gives an empty string, not an error.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Indexes for colorPanel()->preset(), in the order of kColorPresets: White first, then Red.
enum Preset { kWhite = 0, kRed = 1 };

}  // namespace

// Qt Test runs each test slot between init() and cleanup(), so every test has its own folder,
// document and user set folder. The dialog gets a pointer to the document's navigation record, and
// the tests read that same record after the dialog has closed.
class NavigationButtonsDialogTest : public QObject {
  Q_OBJECT

 private:
  const std::string stage_ = TAMO_STAGE_DIR;
  // Holds the build output, the user's button sets and the pictures the tests make. QTemporaryDir
  // deletes the folder when it is destroyed.
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<GalleryDocument> doc_;
  ButtonSetFolders folders_;

  // The document's live record, not a copy. It may only be used while doc_ still owns the
  // document, which the last test gives away.
  NavigationSetup& setup() { return doc_->workspace().layout().navigation; }

  // Returns a dialog that is on screen and has taken at least one preview, so callers may
  // dereference previews() straight away.
  std::unique_ptr<NavigationButtonsDialog> Open() {
    auto d = std::make_unique<NavigationButtonsDialog>(
        &setup(), doc_->workspace().layout().background_color, &doc_->workspace(), folders_);
    d->show();
    // QVERIFY leaves a failing function with a bare return, which does not compile where a value
    // is returned, hence the lambdas. A failure is recorded, but Open() goes on and still returns
    // the dialog.
    [&] { QVERIFY(QTest::qWaitForWindowExposed(d.get())); }();
    [&] { QTRY_VERIFY_WITH_TIMEOUT(d->previewsTaken() > 0, 20000); }();
    return d;
  }

  // Waits until the worker has answered the newest correction the panel shows.
  static void WaitForCorrection(NavigationButtonsDialog* d) {
    // Corrections are compared instead of deliveries counted, because a delivery may still carry
    // an older correction and quick requests can be merged into one.
    QTRY_VERIFY_WITH_TIMEOUT(
        d->previews() && d->previews()->correction == d->colorPanel()->correction(), 20000);
  }

  // Neither call names a position, so both use the centre of the widget.
  static void Click(QWidget* w) {
    QTest::mouseMove(w);
    QTest::mouseClick(w, Qt::LeftButton);
  }

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    const std::string root = dir_->path().toStdString();
    Result<std::unique_ptr<GalleryDocument>> doc = GalleryDocument::Create(stage_, root + "/out/");
    QVERIFY(doc.ok());
    doc_ = std::move(*doc);
    folders_.user = root + "/user/Navigation/Advanced";
    folders_.installation = stage_ + "/Navigation/Advanced";
    fs::create_directories(folders_.user);
    // The address the Cancel test expects to find again.
    std::strcpy(doc_->workspace().advanced().home_page, "https://example.org/");
    // Cleared last, so a test that finds the flag set knows that the dialog did it.
    doc_->workspace().flags().workspace_modified = false;
  }

  // The document goes before the folder its output lives in. After the build test doc_ is already
  // empty, and resetting it does nothing.
  void cleanup() {
    doc_.reset();
    dir_.reset();
  }

  void OkWritesModeEnablesCorrectionAndHome() {
    // 0x06 is bits 1 and 2, the spacers mode. "Text only" is bit 0 and does not belong to the
    // mode, so it has to survive the change of mode below.
    setup().bits = 0x06 | kNavigationTextOnly;  // "Put Spacers" and "Text only"
    auto d = Open();
    QCOMPARE(d->modeList()->currentIndex(), int(kInapplicableSpacers));
    QVERIFY(d->textOnly()->isChecked());
    tamo::test::SaveScreenshot(d.get(), QStringLiteral("navigation_buttons_dialog"));

    // "Loop prev/next" replaces the spacers: only bit 3 besides "Text only".
    d->modeList()->setFocus();
    QTest::keyClick(d->modeList(), Qt::Key_Down);
    QCOMPARE(d->modeList()->currentText(), QStringLiteral("Loop prev/next"));
    // End picks the last placement entry, which the record must show as kPlacementNone.
    QTest::keyClick(d->placementList(), Qt::Key_End);

    // Play and Pause follow each other.
    Click(d->enableBox(kButtonPlay));
    // The clicks go off, on, off, and the last one is made on Pause, so the pairing is tried from
    // both sides. Both buttons end up disabled, as the record check expects.
    QVERIFY(!d->enableBox(kButtonPause)->isChecked());
    Click(d->enableBox(kButtonPlay));
    QVERIFY(d->enableBox(kButtonPause)->isChecked());
    Click(d->enableBox(kButtonPause));
    QVERIFY(!d->enableBox(kButtonPlay)->isChecked());

    // "White" then "Original": the neutral correction.
    Click(d->colorPanel()->preset(kWhite));
    // Shows that the preset was really taken; otherwise the neutral values found in the record at
    // the end would prove nothing about "Original".
    QCOMPARE(d->colorPanel()->correction().saturation_delta, -255);
    Click(d->colorPanel()->original());
    // The custom panel, for the screenshot.
    Click(d->colorPanel()->custom());
    QVERIFY(d->colorPanel()->slidersPage()->isVisible());
    QVERIFY(!d->colorPanel()->presetsPage()->isVisible());
    tamo::test::SaveScreenshot(d.get(), QStringLiteral("navigation_buttons_dialog_custom"));

    d->textEdit(kButtonNext)->setFocus();
    // With the old text selected, the typed word replaces it instead of being added to it.
    d->textEdit(kButtonNext)->selectAll();
    QTest::keyClicks(d->textEdit(kButtonNext), QStringLiteral("Onward"));
    // Enter in a button text only leaves the edit; the dialog stays open.
    QTest::keyClick(d->textEdit(kButtonNext), Qt::Key_Return);
    QVERIFY(d->isVisible());
    d->homeEdit()->clear();
    QTest::keyClicks(d->homeEdit(), QStringLiteral("https://example.org/home/"));

    // A spy records only what is emitted after it is made, so it has to exist before the click.
    QSignalSpy finished(d.get(), &QDialog::finished);
    Click(d->okButton());
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Accepted));
    const NavigationSetup& s = setup();
    // Starting from 0x07, the mode change clears bits 1 and 2, sets bit 3 and keeps bit 0, which
    // gives 0x09.
    QCOMPARE(s.bits, 0x08 | kNavigationTextOnly);
    QCOMPARE(s.placement, int32_t(kPlacementNone));
    QCOMPARE(s.enabled[kButtonPlay], 0);
    QCOMPARE(s.enabled[kButtonPause], 0);
    QCOMPARE(s.enabled[kButtonNext], 1);
    // The neutral correction as stored: hue -1, no saturation change, and lightness in
    // thousandths, so 1.0 becomes 1000.
    QCOMPARE(s.hue, -1);
    QCOMPARE(s.saturation, 0);
    QCOMPARE(s.lightness, 1000);
    QCOMPARE(QString::fromUtf8(s.text[kButtonNext]), QStringLiteral("Onward"));
    QCOMPARE(QString::fromUtf8(doc_->workspace().advanced().home_page),
             QStringLiteral("https://example.org/home/"));
    QVERIFY(doc_->workspace().flags().workspace_modified);
  }

  void CancelAndEscapeWriteNothing() {
    NavigationSetup before;
    // Copies the raw bytes, padding included, so that the memcmp below can compare the whole
    // record without listing its fields.
    std::memcpy(&before, &setup(), sizeof before);
    for (bool by_escape : {false, true}) {
      auto d = Open();
      Click(d->colorPanel()->preset(kRed));
      Click(d->enableBox(kButtonFirst));
      d->modeList()->setFocus();
      QTest::keyClick(d->modeList(), Qt::Key_Down);
      d->homeEdit()->setFocus();
      QTest::keyClicks(d->homeEdit(), QStringLiteral("changed"));
      // Loading a set changes the button paths the dialog is editing, a change that comes from
      // neither a click nor a key and must be dropped as well.
      d->LoadSet("tamo");
      if (by_escape) {
        // Escape in the home page edit closes the dialog, unlike Escape in the set name edit,
        // which keeps it open.
        QTest::keyClick(d->homeEdit(), Qt::Key_Escape);
      } else {
        Click(d->cancelButton());
      }
      QVERIFY2(!d->isVisible(), by_escape ? "Escape" : "Cancel");
      QCOMPARE(d->result(), int(QDialog::Rejected));
      QVERIFY(std::memcmp(&before, &setup(), sizeof before) == 0);
      QCOMPARE(QString::fromUtf8(doc_->workspace().advanced().home_page),
               QStringLiteral("https://example.org/"));
      QVERIFY(!doc_->workspace().flags().workspace_modified);
    }
  }

  void JpegButtonIsNeverRecolored() {
    const std::string jpeg = dir_->path().toStdString() + "/next.jpg";
    // Needs ImageMagick at this path; without it the command returns non-zero and the test stops
    // here.
    QCOMPARE(std::system(("/usr/bin/convert -size 30x20 xc:'#3060A0' " + jpeg).c_str()), 0);
    auto d = Open();
    d->SetButtonImage(kButtonNext, jpeg);
    Click(d->colorPanel()->preset(kRed));
    WaitForCorrection(d.get());
    // The picture path and the correction are set separately, so a matching correction alone does
    // not show that the new file has been loaded.
    QTRY_VERIFY(d->previews()->buttons[kButtonNext].path == jpeg);
    // The GIF shows that the red correction is in force, so the JPEG check after it means
    // something.
    QVERIFY(d->ShowsRecolored(kButtonFirst));
    QVERIFY(!d->ShowsRecolored(kButtonNext));
    QVERIFY(!d->previewStrip()->preview(kButtonNext).isNull());
    // A disabled GIF shows its plain picture until it is enabled again.
    Click(d->enableBox(kButtonFirst));
    QVERIFY(!d->ShowsRecolored(kButtonFirst));
    Click(d->enableBox(kButtonFirst));
    QVERIFY(d->ShowsRecolored(kButtonFirst));

    // Saved as a set, the JPEG is copied byte for byte; the GIFs are recoloured.
    d->nameEdit()->setText(QStringLiteral("Mixed"));
    Click(d->saveButton());
    const fs::path saved = fs::path(folders_.user) / "Mixed";
    QCOMPARE(ReadAll(saved / "next.jpg"), ReadAll(jpeg));
    QVERIFY(ReadAll(saved / "first.gif") !=
            ReadAll(fs::path(folders_.installation) / "tamo/first.gif"));
    d->reject();
  }

  void PreviewsAdviceAndPartialSets() {
    // A set with only a PNG "next": the other buttons keep their pictures.
    const fs::path partial = fs::path(folders_.user) / "Partial";
    fs::create_directories(partial);
    QCOMPARE(
        std::system(("/usr/bin/convert -size 30x20 xc:'#3060A0' " + (partial / "next.png").string())
                        .c_str()),
        0);
    // A copy of the text, so it cannot change along with the record.
    const std::string first_before = setup().image[kButtonFirst];
    auto d = Open();
    QVERIFY(!d->setsList()->findItems("Partial", Qt::MatchExactly).isEmpty());

    // Clicking the last preview scrolls its row into the four-row panel.
    const int before = d->buttonsPanel()->verticalScrollBar()->value();
    // The strip is one widget that shows all the previews, so the click needs the cell's own
    // position; Click() would hit the middle of the strip.
    QTest::mouseClick(d->previewStrip(), Qt::LeftButton, {},
                      d->previewStrip()->CellRect(kButtonHome).center());
    QCOMPARE(d->previewStrip()->selected(), int(kButtonHome));
    QVERIFY(d->buttonsPanel()->verticalScrollBar()->value() > before);

    // "Advice 2" scales the lightness of the first button's own pixels to the page.
    Click(d->colorPanel()->advice(2));
    const ColorCorrection advised = d->colorPanel()->correction();
    // The expected value comes from the same rule function, so this checks the inputs the dialog
    // gives it: the page colour and the first button's uncorrected picture.
    QCOMPARE(advised, SuggestColor(2, doc_->workspace().layout().background_color,
                                   d->previews()->buttons[kButtonFirst].source.get()));
    // Were the advice neutral, the reset that LoadSet() makes below could not be seen.
    QVERIFY(advised.lightness != 1.0f);
    WaitForCorrection(d.get());

    d->LoadSet("Partial");
    QCOMPARE(d->colorPanel()->correction(), kNeutralCorrection);
    const NavigationSetup edited = d->EditedSetup();
    QCOMPARE(std::string(edited.image[kButtonNext]), (partial / "next.png").string());
    QCOMPARE(std::string(edited.image[kButtonFirst]), first_before);
    // The worker delivers later, so this waits for the new path and for its decoded picture.
    QTRY_VERIFY(d->previews()->buttons[kButtonNext].path == (partial / "next.png").string() &&
                d->previews()->buttons[kButtonNext].plain != nullptr);

    QSignalSpy help(d.get(), &NavigationButtonsDialog::helpRequested);
    Click(d->helpButton());
    QCOMPARE(help.count(), 1);
    QCOMPARE(help.at(0).at(0).toString(), QStringLiteral("navigation.htm#ButtonsDlg"));
    d->reject();
  }

  void SavedSetIsListedChosenAndBuilt() {
    auto d = Open();
    Click(d->colorPanel()->preset(kRed));
    d->nameEdit()->setFocus();
    d->nameEdit()->setText(QStringLiteral("Reddish"));
    Click(d->saveButton());
    // Enter in the name edit saves again, under the next free name.
    QTest::keyClick(d->nameEdit(), Qt::Key_Return);
    QVERIFY(d->isVisible());
    // Reads the set folders themselves, so the saves are checked on disk and not just in the
    // dialog's list.
    const std::vector<std::string> sets = ListButtonSets(folders_);
    QVERIFY(std::find(sets.begin(), sets.end(), "Reddish") != sets.end());
    QVERIFY(std::find(sets.begin(), sets.end(), "Reddish[2]") != sets.end());
    QList<QListWidgetItem*> items = d->setsList()->findItems("Reddish", Qt::MatchExactly);
    // The exact match leaves out "Reddish[2]", so one item means the second save did not list the
    // first name again.
    QCOMPARE(items.size(), 1);
    // Escape in the name edit puts "Custom" back and keeps the dialog open.
    QTest::keyClick(d->nameEdit(), Qt::Key_Escape);
    QCOMPARE(d->nameEdit()->text(), QStringLiteral("Custom"));
    QVERIFY(d->isVisible());
    d->nameEdit()->clear();
    QVERIFY(!d->saveButton()->isEnabled());

    // Choosing the saved set takes its (already recoloured) files and resets the correction.
    const QRect item = d->setsList()->visualItemRect(items[0]);
    // visualItemRect() gives viewport coordinates, so the click has to go to the viewport and not
    // to the list widget.
    QTest::mouseClick(d->setsList()->viewport(), Qt::LeftButton, {}, item.center());
    QVERIFY(d->colorPanel()->correction() == kNeutralCorrection);
    Click(d->okButton());
    const fs::path set = fs::path(folders_.user) / "Reddish";
    QCOMPARE(QString::fromUtf8(setup().image[kButtonFirst]),
             QString::fromStdString((set / "first.gif").string()));
    QCOMPARE(setup().lightness, 1000);

    // A build copies the saved set's buttons, not the installed ones.
    Result<std::unique_ptr<ResamplerLibrary>> resampler =
        ResamplerLibrary::Load(stage_ + "/bitmaps.dat");
    QVERIFY(resampler.ok());
    QCOMPARE(doc_->workspace().pictures().AddPictureByUser(stage_ + "/lake.jpg"), 0);
    doc_->workspace().preferences().overwrite_mode = kOverwriteAlways;
    // The gallery takes over the document; from here on doc_ is null and setup() must not be
    // called.
    cli::CliGallery gallery(std::move(doc_));
    BuildContext ctx;
    QVERIFY(gallery.Prepare(ctx).ok());
    BuildEnvironment env = gallery.Environment(resampler->get());
    std::string error;
    QCOMPARE(BuildGallery(ctx, kBuildAll, env, &error, nullptr), BuildResult::kOk);
    fs::path built;
    // Looks through the whole output tree, so the test does not depend on the folder the build
    // picks for its buttons.
    for (const auto& e : fs::recursive_directory_iterator(dir_->path().toStdString() + "/out")) {
      if (e.path().filename() == "first.gif") built = e.path();
    }
    QVERIFY2(!built.empty(), "the build wrote no first.gif");
    const std::string original = ReadAll(fs::path(folders_.installation) / "tamo/first.gif");
    // Rules out a saved set that is just a copy of the installed one, in which case the next
    // comparison would pass without showing which set was used.
    QVERIFY(ReadAll(built) != original);
    QCOMPARE(ReadAll(built), ReadAll(set / "first.gif"));
  }
};

}  // namespace tamo

// Supplies main() with a QApplication. The .moc include after it is needed because the Q_OBJECT
// class is defined in a .cc file.
QTEST_MAIN(tamo::NavigationButtonsDialogTest)
#include "navigation_buttons_dialog_test.moc"
