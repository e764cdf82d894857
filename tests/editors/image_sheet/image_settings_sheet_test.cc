// The image settings sheet on the offscreen platform, on a document and a picture ImageMagick
// made: the size edit pair, the resize type, the link target's enabling, the background
// choices, and the JPEG byte count after the worker's round trip against the file tamo-cli
// writes for the same picture and settings.
#include "editors/image_sheet/image_settings_sheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <memory>

#include "document/fixed_text.h"
#include "document/storage/gallery_document.h"
#include "editors/image_sheet/image_sheet_preview.h"
#include "editors/image_sheet/rules/sheet_edits.h"
#include "tests/metadata/tool_run.h"
#include "tests/ui/screenshot.h"
#include "ui/color_button.h"
#include "ui/color_chooser.h"
#include "ui/hyperlink.h"
#include "ui/slider.h"
#include "ui/tbutton.h"

namespace tamo {

// Works the sheet through its own widgets and checks what arrives in the document's image
// settings, the labels and the preview. The picture and the resampler are made once, while every
// test gets a new document and sheet and starts when the first preview is finished. An edit goes
// from the widget into the document at once, but the scaled picture, the byte count and the
// background come back later from other threads. Checks on those therefore wait, with QTRY_VERIFY
// or a signal spy, where checks on the document compare directly.
class ImageSettingsSheetTest : public QObject {
  Q_OBJECT

 private:
  // Holds the source photo, the gallery that tamo-cli builds and its private config and cache;
  // QTemporaryDir deletes the folder when the test object goes.
  QTemporaryDir dir_;
  // Declared ahead of the sheet, which is built on references to the resampler and the document:
  // members are destroyed in reverse order, so the sheet goes first.
  std::unique_ptr<ResamplerLibrary> resampler_;
  std::unique_ptr<GalleryDocument> doc_;
  std::unique_ptr<ImageSettingsSheet> sheet_;
  QString picture_;

  // Where tamo-cli puts the full-size image of photos/lake.jpg when its output folder is
  // "gallery".
  QString Built() const { return dir_.filePath("gallery/images/lake.jpg"); }

  // Types `text` into an edit and moves the focus on, as a user leaving the edit does.
  void TypeAndLeave(QSpinBox* edit, const QString& text, QWidget* next) {
    // Focus arrives through the event loop, so it is awaited before typing and again after
    // leaving. The wait on the next widget also makes sure that the edit has handled its loss of
    // focus before the caller looks at the document.
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    // Selecting everything makes the typed text replace the old value; otherwise "5" would be
    // added to the digits of 480.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    next->setFocus();
    QTRY_VERIFY(next->hasFocus());
  }

  // Compares just the start of the label, for example "(480 x 360) Zoom: ", because the percentage
  // after it depends on how much room the preview area has.
  bool ShowsResult(int width, int height) const {
    return sheet_->zoom_label()->text().startsWith(
        QString("(%1 x %2) Zoom: ").arg(width).arg(height));
  }

 private slots:
  // Qt Test runs this once before the first test. A failure here stops the whole run, as no test
  // can work without the resampler and the picture.
  void initTestCase() {
    QVERIFY(dir_.isValid());
    Result<std::unique_ptr<ResamplerLibrary>> lib = ResamplerLibrary::Load();
    QVERIFY2(lib.ok(), lib.ok() ? "" : lib.error().message.c_str());
    resampler_ = std::move(*lib);
    QVERIFY(QDir().mkpath(dir_.filePath("photos")));
    picture_ = dir_.filePath("photos/lake.jpg");
    // The odd sides are deliberate input for the size checks: unscaled, 1601 columns become 1600,
    // and scaled to a width of 300 the height comes to 225 before it is made even.
    auto r = testing::RunShell("/usr/bin/convert -size 1601x1201 plasma:fractal -seed 4 " +
                               testing::Quote(picture_.toStdString()) + " 2>&1");
    QVERIFY2(r.exit_code == 0, r.out.c_str());
  }

  // Qt Test calls this before each test function, so edits made by one test don't reach the next.
  void init() {
    auto doc = GalleryDocument::Create(TAMO_STAGE_DIR, dir_.filePath("out/").toStdString());
    QVERIFY(doc.ok());
    doc_ = std::move(doc).value();
    sheet_ = std::make_unique<ImageSettingsSheet>(*doc_, *resampler_);
    sheet_->resize(760, 420);
    sheet_->show();
    sheet_->activateWindow();
    // Keyboard focus needs an active window; without this wait the focus checks in TypeAndLeave
    // could time out.
    QVERIFY(QTest::qWaitForWindowActive(sheet_.get()));
    sheet_->SetCurrentPicture(picture_, 0);
    // Lets the worker finish the first preview, so that a later wait for another size or count
    // starts from a settled sheet.
    QTRY_VERIFY(ShowsResult(480, 360));
  }

  // Runs after each test, also after a failed one. The sheet is destroyed before the document
  // because it was constructed on a reference to it.
  void cleanup() {
    sheet_.reset();
    doc_.reset();
  }

  // A side below ten is refused together with its partner: after typing 5 the width edit shows 480
  // again, the height stays 360, and the document doesn't count as modified.
  void aSideBelowTenRestoresBothEdits() {
    test::SaveScreenshot(sheet_.get(), "image_settings_sheet");
    TypeAndLeave(sheet_->width_edit(), "5", sheet_->height_edit());
    QCOMPARE(sheet_->width_edit()->value(), 480);
    QCOMPARE(sheet_->height_edit()->value(), 360);
    QCOMPARE(doc_->image_settings().width, 480);
    QVERIFY(!sheet_->modified());

    // A valid pair is stored and the preview is made again at the new size.
    TypeAndLeave(sheet_->width_edit(), "300", sheet_->height_edit());
    QCOMPARE(doc_->image_settings().width, 300);
    QCOMPARE(doc_->image_settings().height, 360);
    QVERIFY(sheet_->modified());
    QVERIFY(doc_->workspace().flags().settings_modified);
    // The stored pair is a box, not the result. 1601 x 1201 fitted into 300 x 360 is limited by
    // the width, giving 300 x 225, and the odd height drops to 224.
    QTRY_VERIFY(ShowsResult(300, 224));
  }

  void resizeNoneShowsThePictureAtItsOwnSizeAndDisablesBothEdits() {
    // The position in the box is itself the resize type, so the order of its entries has to match
    // the kResize constants; the next check relies on that.
    sheet_->resize_type_box()->setCurrentIndex(kResizeNone);
    QCOMPARE(doc_->image_settings().resize_type, int{kResizeNone});
    QVERIFY(!sheet_->width_edit()->isEnabled());
    QVERIFY(!sheet_->height_edit()->isEnabled());
    // The odd last column goes, as in the build; zoomed to fit the area.
    QTRY_VERIFY(ShowsResult(1600, 1201));
    // The sheet is 760 x 420, so a result of 1600 x 1201 can be shown only when reduced.
    QVERIFY(sheet_->preview()->layout().zoom < 100);
    test::SaveScreenshot(sheet_.get(), "image_settings_sheet_resize_none");

    // With a fixed height the width follows from the picture, so just the height can be edited.
    sheet_->resize_type_box()->setCurrentIndex(kResizeFixedHeight);
    QVERIFY(!sheet_->width_edit()->isEnabled());
    QVERIFY(sheet_->height_edit()->isEnabled());
  }

  // Changes the link target in the document and not through a widget, which is why each change is
  // followed by Refresh: that call is what carries it into the enabling, the note and
  // no_image_pages.
  void linkTargetNothingLeavesOnlyTheNavigationPicker() {
    doc_->workspace().advanced().link_target = kLinkNothing;
    sheet_->Refresh();
    QWidget* disabled[] = {sheet_->resize_type_box(),
                           sheet_->width_edit(),
                           sheet_->height_edit(),
                           sheet_->quality_slider(),
                           sheet_->preview_check(),
                           sheet_->border_check(),
                           sheet_->border_width_edit(),
                           sheet_->border_color_button(),
                           sheet_->background_color_check(),
                           sheet_->background_color_button(),
                           sheet_->background_image_check(),
                           sheet_->background_file_field(),
                           sheet_->background_browse_button()};
    // The tooltip in the failure message tells which of the thirteen controls was left enabled.
    for (QWidget* w : disabled) QVERIFY2(!w->isEnabled(), qPrintable(w->toolTip()));
    QVERIFY(sheet_->navigation_button()->isEnabled());
    QCOMPARE(sheet_->note_label()->text(),
             QString("Note: All controls are disabled because thumbnail links to \"Nothing\""));
    QVERIFY(sheet_->here_link()->isVisible());
    // Refresh also writes to the document: no_image_pages follows the link target and returns to 0
    // when image pages come back below.
    QCOMPARE(doc_->image_settings().no_image_pages, 1);
    // Without image pages there is no page background, so the optional is empty although a new
    // document has the colour ticked.
    QVERIFY(!sheet_->BackgroundColor());
    // The spy has to be attached before the click, since it records only signals sent after it was
    // made.
    QSignalSpy asked(sheet_.get(), &ImageSettingsSheet::linkSettingRequested);
    sheet_->here_link()->Click();
    QCOMPARE(asked.count(), 1);
    test::SaveScreenshot(sheet_.get(), "image_settings_sheet_link_nothing");

    // Back to image pages: everything returns and the note goes.
    doc_->workspace().advanced().link_target = kLinkImagePage;
    sheet_->Refresh();
    for (QWidget* w : disabled) QVERIFY(w->isEnabled());
    QVERIFY(!sheet_->here_link()->isVisible());
    QCOMPARE(doc_->image_settings().no_image_pages, 0);
  }

  // Compares the worker's count with a real build at the same quality. The build uses factory
  // settings plus quality 40, so the document must differ from the factory settings in nothing
  // else that affects the image.
  void theByteCountIsThatOfTheFileTheBuildWrites() {
    QVERIFY(sheet_->size_label()->text().isEmpty());
    sheet_->quality_slider()->setFocus();
    // Quality 80 -> 40 by four page steps.
    for (int i = 0; i < 4; ++i) QTest::keyClick(sheet_->quality_slider(), Qt::Key_PageUp);
    QCOMPARE(doc_->image_settings().quality, 40);
    QVERIFY(sheet_->size_label()->text().isEmpty());  // the preview is off

    sheet_->preview_check()->setChecked(true);
    // The count stays at zero until the worker has encoded the picture and its result has come
    // back through the event loop.
    QTRY_VERIFY(sheet_->shown_bytes() > 0);
    // Private config and cache folders keep the settings and cached files of whoever runs the test
    // out of the build.
    auto r = testing::RunShell(
        "XDG_CONFIG_HOME=" + testing::Quote(dir_.filePath("config").toStdString()) +
        " XDG_CACHE_HOME=" + testing::Quote(dir_.filePath("cache").toStdString()) + " " +
        TAMO_STAGE_BIN + "/tamo-cli build -q --factory --set image.quality=40 " +
        testing::Quote(dir_.filePath("photos").toStdString()) + " -o " +
        testing::Quote(dir_.filePath("gallery").toStdString()) + " 2>&1");
    QVERIFY2(r.exit_code == 0, r.out.c_str());
    const int built = static_cast<int>(std::filesystem::file_size(Built().toStdString()));
    QCOMPARE(sheet_->shown_bytes(), built);
    QCOMPARE(sheet_->size_label()->text(), QString("[File size: %1 bytes]").arg(built));
    test::SaveScreenshot(sheet_.get(), "image_settings_sheet_jpeg_preview");

    // Another quality gives another count; untick and the text goes.
    QTest::keyClick(sheet_->quality_slider(), Qt::Key_PageDown);
    // Page Down raises the quality by ten, the reverse of the Page Up steps above.
    QCOMPARE(doc_->image_settings().quality, 50);
    // Waiting for a count above the old one, rather than above zero, tells the new measurement
    // from the one still shown; quality 50 needs more bytes than 40 for this picture.
    QTRY_VERIFY(sheet_->shown_bytes() > built);
    sheet_->preview_check()->setChecked(false);
    QVERIFY(sheet_->size_label()->text().isEmpty());
  }

  // Ticking one box unticks the other, in the widgets and in the document's two flags alike. A new
  // document starts with the colour ticked.
  void backgroundImageAndColourExcludeEachOther() {
    QVERIFY(sheet_->background_color_check()->isChecked());
    sheet_->background_image_check()->setChecked(true);
    QVERIFY(!sheet_->background_color_check()->isChecked());
    QCOMPARE(doc_->image_settings().use_background_color, 0);
    QCOMPARE(doc_->image_settings().use_background_image, 1);
    sheet_->background_color_check()->setChecked(true);
    QVERIFY(!sheet_->background_image_check()->isChecked());
    QCOMPARE(doc_->image_settings().use_background_image, 0);
  }

  // The background is decoded off the user interface thread: the sheet shows it once the
  // loader hands it back, and drops a file that can't be loaded (path, tick and field) as
  // before, also one that is not a picture at all.
  void aBackgroundImageIsTiledOrDroppedWhenItCannotBeLoaded() {
    const QString tile = dir_.filePath("paper.png");
    auto made = testing::RunShell("/usr/bin/convert -size 40x30 pattern:checkerboard " +
                                  testing::Quote(tile.toStdString()) + " 2>&1");
    QVERIFY2(made.exit_code == 0, made.out.c_str());
    const QString bad = dir_.filePath("bad.png");
    {
      QFile f(bad);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("not a picture");
    }
    ImageSettings& s = doc_->image_settings();
    // Attached before Refresh starts the loading, so the signal can't be sent before the spy
    // listens.
    QSignalSpy taken(sheet_.get(), &ImageSettingsSheet::backgroundImageTaken);
    // These values are written straight into the document, past the widgets; the sheet learns of
    // them at the next Refresh.
    SetUseBackgroundImage(s, true);
    s.border_width = 6;
    s.border_color = 0x000080;  // dark red
    QVERIFY(SetText(s.background_image, tile.toStdString()));
    sheet_->Refresh();
    QVERIFY(sheet_->background_image_check()->isChecked());
    // The field shows the file name alone, while the document keeps the full path.
    QCOMPARE(sheet_->background_file_field()->text(), QString("paper.png"));
    // Runs the event loop until the loader's result has been taken, for at most ten seconds, and
    // fails if nothing comes.
    QVERIFY(taken.wait(10000));
    // The preview keeps the tile at its own 40 x 30 size and doesn't scale it.
    QCOMPARE(sheet_->preview()->background_image().size(), QSize(40, 30));
    QVERIFY(sheet_->background_image_check()->isChecked());
    QCOMPARE(TextOf(s.background_image), tile.toStdString());
    test::SaveScreenshot(sheet_.get(), "image_settings_sheet_background_image");

    for (const QString& unloadable : {dir_.filePath("missing.png"), bad}) {
      // Flag and path must be set anew in each round, because the failed load of the round before
      // has cleared both.
      SetUseBackgroundImage(s, true);
      QVERIFY(SetText(s.background_image, unloadable.toStdString()));
      sheet_->Refresh();
      // Another file's picture is not shown while this one loads.
      QVERIFY(sheet_->preview()->background_image().isNull());
      QVERIFY(taken.wait(10000));
      // A failed load changes the document, not just the view: flag and path are cleared and the
      // widgets follow.
      QCOMPARE(s.use_background_image, 0);
      QCOMPARE(s.background_image[0], '\0');
      QVERIFY(!sheet_->background_image_check()->isChecked());
      QVERIFY(sheet_->background_file_field()->text().isEmpty());
    }
  }

  void aColourChosenFromTheMenuTicksItsBox() {
    sheet_->background_image_check()->setChecked(true);  // unticks the colour
    ImageSheetPreview* area = sheet_->preview();
    // A point near the corner lies on the background, outside picture and border, and so gets the
    // two-entry background menu.
    const QPoint at(3, 3);
    // Sends the context menu event directly to the preview, then triggers the first entry. The
    // call returns while the colour chooser is still open, so the code after it can press the
    // chooser's buttons.
    const auto open_from_menu = [&] {
      QContextMenuEvent event(QContextMenuEvent::Mouse, at, area->mapToGlobal(at));
      QApplication::sendEvent(area, &event);
      QMenu* menu = sheet_->context_menu();
      QVERIFY(menu);
      QCOMPARE(menu->actions().size(), 2);
      QCOMPARE(menu->actions()[0]->text(), QString("Select Background Color"));
      menu->actions()[0]->trigger();
    };
    // Cancelled: the box stays as it was.
    open_from_menu();
    QVERIFY(sheet_->background_color_button()->chooser());
    sheet_->background_color_button()->chooser()->cancel_button()->Click();
    // Opening the chooser alone must not tick the colour; that waits for OK.
    QCOMPARE(doc_->image_settings().use_background_color, 0);
    QVERIFY(sheet_->background_image_check()->isChecked());

    open_from_menu();
    ColorChooser* chooser = sheet_->background_color_button()->chooser();
    QVERIFY(chooser);
    chooser->setCurrentColor(QColor(255, 0, 0));
    chooser->ok_button()->Click();
    // Colours are stored with red in the lowest byte, so QColor(255, 0, 0) becomes 0x0000FF.
    QCOMPARE(doc_->image_settings().background_color, 0x0000FFu);
    QCOMPARE(doc_->image_settings().use_background_color, 1);
    // OK ticks the colour box, and that in turn clears the background image ticked at the start.
    QCOMPARE(doc_->image_settings().use_background_image, 0);
    QCOMPARE(sheet_->BackgroundColor(), std::optional<uint32_t>(0x0000FF));

    // A double-click on the border opens the border colour.
    doc_->image_settings().border_width = 8;
    sheet_->Refresh();
    const Rect& b = area->layout().border;
    // Two pixels in from the left edge, at half height, is on the border strip and not on the
    // picture; the width of 8 leaves room for that.
    QTest::mouseDClick(area, Qt::LeftButton, {}, QPoint(b.x + 2, b.y + b.height / 2));
    QVERIFY(sheet_->border_color_button()->chooser());
    sheet_->border_color_button()->chooser()->cancel_button()->Click();
    // Cancelling leaves the border colour at the white it had before.
    QCOMPARE(doc_->image_settings().border_color, 0xFFFFFFu);
  }

  void rightClickOnThePictureOffersItsMenu() {
    // The arguments are previous, then next: this is the first picture, with another after it.
    sheet_->SetNeighbours(false, true);
    ImageSheetPreview* area = sheet_->preview();
    const Rect& r = area->layout().image;
    // The centre of the picture, taken from the current layout so that the test doesn't depend on
    // the size of the area.
    const QPoint at(r.x + r.width / 2, r.y + r.height / 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, area->mapToGlobal(at));
    QApplication::sendEvent(area, &event);
    QMenu* menu = sheet_->context_menu();
    QVERIFY(menu);
    const QList<QAction*> actions = menu->actions();
    QCOMPARE(actions.size(), 4);
    QCOMPARE(actions[0]->text(), QString("View Original"));
    QVERIFY(actions[1]->isEnabled());   // Next Image
    QVERIFY(!actions[2]->isEnabled());  // Previous Image: at the start
    QSignalSpy original(sheet_.get(), &ImageSettingsSheet::showOriginalRequested);
    actions[0]->trigger();
    QCOMPARE(original.count(), 1);
    // The signal carries the path of the source picture, not that of a scaled copy.
    QCOMPARE(original[0][0].toString(), picture_);
    menu->close();
  }
};

}  // namespace tamo

// Supplies main(), which runs the private slots as tests. The moc file has to be included after
// the class because a Q_OBJECT class is declared in this source file.
QTEST_MAIN(tamo::ImageSettingsSheetTest)
#include "image_settings_sheet_test.moc"
