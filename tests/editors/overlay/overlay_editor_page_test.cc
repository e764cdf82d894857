// The overlay editor page driven by real events on the offscreen platform: the placeholder,
// adding, layer order, removing, the field rules, the choosers, Cancel and Store, and the
// preview through the engine's overlay code with the current picture's tags.
#include "editors/overlay/overlay_editor_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../../ui/screenshot.h"
#include "document/storage/gallery_document.h"
#include "editors/overlay/overlay_font.h"
#include "editors/overlay/overlay_spin_box.h"
#include "imaging/overlay/overlays.h"
#include "imaging/resize/resampler.h"
#include "ui/color_button.h"
#include "ui/preview_window.h"

namespace tamo {

// Each test gets a new document from init() and opens the page itself, so it can fill the document
// first. Edits stay in the page until Store() writes them to doc_->overlays(), and the tests check
// the page's widgets before that call and the document after it. The resampler is loaded once and
// shared by all tests.
class OverlayEditorPageTest : public QObject {
  Q_OBJECT

 private:
  const std::string lake_ = std::string(TAMO_STAGE_DIR) + "/lake.jpg";  // 640 x 480
  std::unique_ptr<ResamplerLibrary> resampler_;
  std::unique_ptr<GalleryDocument> doc_;
  // Declared last and so destroyed first, before the document and the resampler it was built on.
  std::unique_ptr<OverlayEditorPage> page_;

  // The document has to be prepared before this call, because the page shows its overlay list on
  // opening. The fixed size keeps the layout the same for clicks and screenshots.
  void OpenPage() {
    page_ = std::make_unique<OverlayEditorPage>(*doc_, *resampler_);
    page_->resize(760, 460);
    page_->show();
    // A failure here returns from OpenPage() only; the calling test carries on with its next line.
    QVERIFY(QTest::qWaitForWindowExposed(page_.get()));
  }

  // The rows from top to bottom. The placeholder is an ordinary row, so a page without objects
  // gives one entry and not an empty list.
  QStringList Entries() const {
    QStringList out;
    for (int i = 0; i < page_->list()->count(); ++i) out << page_->list()->item(i)->text();
    return out;
  }

  // Used for a new page and again after the last object is deleted, so both must look exactly the
  // same.
  void VerifyEmptyState() {
    QCOMPARE(Entries(), QStringList{"< Add text or image overlay >"});
    // The title counts objects, not rows: the placeholder is listed but the count stays 0.
    QCOMPARE(page_->list_frame()->title(), QString("Objects list: 0 items"));
    for (QPushButton* b : {page_->delete_button(), page_->up_button(), page_->down_button(),
                           page_->preview_button()}) {
      QVERIFY2(!b->isEnabled(), qPrintable(b->text()));
    }
    QVERIFY(page_->add_text_button()->isEnabled());
    QVERIFY(page_->text_group()->isHidden());
    QVERIFY(page_->background_group()->isHidden());
    QVERIFY(page_->image_group()->isHidden());
    QCOMPARE(page_->opacity_edit()->value(), 100);
    QCOMPARE(page_->offset_y_edit()->value(), 0);
  }

  // Adds an image object and closes the file dialog that opens with it.
  void AddImageCancelled() {
    // Rejecting the file dialog does not take the object back; it stays in the list as "Image: "
    // with an empty path.
    QTest::mouseClick(page_->add_image_button(), Qt::LeftButton);
    // The dialog does not block the click, so the test waits for it to appear and, after reject(),
    // for the page to let go of it.
    QTRY_VERIFY(page_->browse_dialog());
    page_->browse_dialog()->reject();
    QTRY_VERIFY(!page_->browse_dialog());
  }

  // A check box takes clicks on its mark and label only, not on the rest of its cell.
  static void Tick(QCheckBox* box) {
    // Six pixels from the left edge and halfway down lands on the mark. A click without a position
    // would go to the centre, which may lie beyond the label.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
  }

  // Selecting everything first makes the keys replace the old value; otherwise they would be mixed
  // into its digits.
  static void TypeInto(QAbstractSpinBox* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }

 private slots:
  void initTestCase() {
    Result<std::unique_ptr<ResamplerLibrary>> r = ResamplerLibrary::Load();
    // error() is asked for only when loading failed.
    QVERIFY2(r.ok(), r.ok() ? "" : r.error().message.c_str());
    resampler_ = std::move(*r);
  }

  void init() {
    auto doc = GalleryDocument::Create(TAMO_STAGE_DIR, QDir::tempPath().toStdString() + "/");
    QVERIFY(doc.ok());
    doc_ = std::move(*doc);
  }

  // The page goes while its document is still there; init() replaces the document for the next
  // test. The preview window is separate from the page and would otherwise stay open into the next
  // test.
  void cleanup() {
    page_.reset();
    if (PreviewWindow* w = PreviewWindow::Current()) w->close();
  }

  void PlaceholderThenAddText() {
    OpenPage();
    VerifyEmptyState();
    QTest::mouseClick(page_->add_text_button(), Qt::LeftButton);
    // The prefix with an empty text after it. The new object is also selected at once, which is
    // why its fields can be checked without a click.
    QCOMPARE(Entries(), QStringList{"Text:   "});
    QCOMPARE(page_->list()->currentRow(), 0);
    QCOMPARE(page_->list_frame()->title(), QString("Objects list: 1 items"));
    QVERIFY(page_->delete_button()->isEnabled());
    QVERIFY(page_->preview_button()->isEnabled());
    // A single row has nowhere to go, so both move buttons stay disabled.
    QVERIFY(!page_->up_button()->isEnabled());
    QVERIFY(!page_->down_button()->isEnabled());
    QVERIFY(!page_->text_group()->isHidden());
    QVERIFY(!page_->background_group()->isHidden());
    QVERIFY(page_->image_group()->isHidden());
    // The text defaults are on show.
    QCOMPARE(page_->position_box()->currentText(), QString("Bottom-Center"));
    // A negative Y offset moves the object up, here 10 pixels away from the bottom edge.
    QCOMPARE(page_->offset_y_edit()->value(), -10);
    QCOMPARE(page_->background_opacity_edit()->value(), 30);
    QVERIFY(page_->enable_box()->isChecked());
    QVERIFY(page_->full_width_box()->isChecked());
    QVERIFY(!page_->round_box()->isChecked());
    QVERIFY(page_->antialias_box()->isChecked());

    // Typing the text rewrites the entry once the edit is left.
    QTest::keyClicks(page_->text_edit(), "Hello %TITLE%");
    // The entry still shows the old text while the edit has the focus; Return ends the edit and
    // brings the entry up to date.
    QCOMPARE(Entries(), QStringList{"Text:   "});
    QTest::keyClick(page_->text_edit(), Qt::Key_Return);
    QCOMPARE(Entries(), QStringList{"Text:   Hello %TITLE%"});
  }

  void UpMakesTheImageTheLowerLayer() {
    OpenPage();
    QTest::mouseClick(page_->add_text_button(), Qt::LeftButton);
    AddImageCancelled();
    QCOMPARE(Entries(), (QStringList{"Text:   ", "Image: "}));
    // A new object goes to the end of the list and becomes the current row, so only Up is
    // possible.
    QCOMPARE(page_->list()->currentRow(), 1);
    QVERIFY(page_->up_button()->isEnabled());
    QVERIFY(!page_->down_button()->isEnabled());
    QVERIFY(page_->text_group()->isHidden());
    QVERIFY(!page_->image_group()->isHidden());
    QVERIFY(page_->alpha_box()->isChecked());
    QCOMPARE(page_->position_box()->currentText(), QString("Top-Left"));

    QTest::mouseClick(page_->up_button(), Qt::LeftButton);
    QCOMPARE(Entries(), (QStringList{"Image: ", "Text:   "}));
    // The selection moves with the object and not with the row, and the buttons change over: Up is
    // now off and Down on.
    QCOMPARE(page_->list()->currentRow(), 0);
    QVERIFY(!page_->up_button()->isEnabled());
    QVERIFY(page_->down_button()->isEnabled());
    page_->Store();
    const std::vector<OverlayObject>& stored = doc_->overlays().objects();
    QCOMPARE(stored.size(), size_t{2});
    // List order is drawing order. Kind 2 is an image and kind 1 a text, so the image now lies
    // below the text.
    QCOMPARE(stored[0].kind, uint8_t{2});  // drawn first
    QCOMPARE(stored[1].kind, uint8_t{1});
    // Store() writes the current row as well as the objects.
    QCOMPARE(doc_->overlays().selected(), 0);
  }

  void RemovingTheLastObjectShowsThePlaceholder() {
    OpenPage();
    QTest::mouseClick(page_->add_text_button(), Qt::LeftButton);
    QTest::mouseClick(page_->add_text_button(), Qt::LeftButton);
    QTest::mouseClick(page_->delete_button(), Qt::LeftButton);
    QCOMPARE(Entries(), QStringList{"Text:   "});
    // After the last row is deleted, the row above it becomes current, so a second click on Delete
    // has an object to remove.
    QCOMPARE(page_->list()->currentRow(), 0);
    QTest::mouseClick(page_->delete_button(), Qt::LeftButton);
    VerifyEmptyState();
    page_->Store();
    QVERIFY(doc_->overlays().objects().empty());
    // With no objects left, -1 is stored as the selection, not the placeholder's row 0.
    QCOMPARE(doc_->overlays().selected(), -1);
  }

  void FieldRules() {
    OpenPage();
    QTest::mouseClick(page_->add_text_button(), Qt::LeftButton);
    // Typing 250 shows 100 at once, in both opacity edits.
    for (OverlaySpinBox* edit : {page_->opacity_edit(), page_->background_opacity_edit()}) {
      // The value is cut to the maximum while typing: 2 and 25 are allowed, and the third digit
      // turns 250 into 100 before the focus leaves.
      TypeInto(edit, "250");
      QCOMPARE(edit->value(), 100);
      QCOMPARE(edit->text(), QString("100"));
    }
    // Arrows step margins by 5 within their range, opacities by 10.
    TypeInto(page_->margin_y_edit(), "3");
    // Steps land on multiples of 5: from 3 one step up gives 5, not 8.
    page_->margin_y_edit()->stepBy(1);
    QCOMPARE(page_->margin_y_edit()->value(), 5);
    // Three steps down from 5 would give -10; the value stops at the lower bound 0.
    page_->margin_y_edit()->stepBy(-3);
    QCOMPARE(page_->margin_y_edit()->value(), 0);
    TypeInto(page_->background_opacity_edit(), "42");
    // The same rule with a step of 10: from 42 one step down gives 40, not 32.
    page_->background_opacity_edit()->stepBy(-1);
    QCOMPARE(page_->background_opacity_edit()->value(), 40);

    // Round and Full width exclude each other; the X margin goes with Full width.
    QVERIFY(!page_->margin_x_edit()->isEnabled());  // the default is full width
    // Ticking Round has to clear Full width, and that in turn frees the X margin, which has no
    // meaning for a strip across the whole picture.
    Tick(page_->round_box());
    QVERIFY(page_->round_box()->isChecked());
    QVERIFY(!page_->full_width_box()->isChecked());
    QVERIFY(page_->margin_x_edit()->isEnabled());
    Tick(page_->full_width_box());
    QVERIFY(!page_->round_box()->isChecked());
    QVERIFY(!page_->margin_x_edit()->isEnabled());
    // Clearing Enable disables the whole background but the box itself.
    Tick(page_->enable_box());
    // The list type is spelled out because the widgets have different classes and the compiler
    // could not deduce a common one.
    for (QWidget* w : std::initializer_list<QWidget*>{
             page_->round_box(), page_->full_width_box(), page_->margin_x_edit(),
             page_->margin_y_edit(), page_->background_opacity_edit(),
             page_->background_color_button()}) {
      QVERIFY(!w->isEnabled());
    }
    QVERIFY(page_->enable_box()->isEnabled());

    Tick(page_->antialias_box());
    // The list index counts from 0 and the stored anchor from 1, so entry 8 is stored as 9.
    page_->position_box()->setCurrentIndex(8);
    // The grid applies to steps only; a typed value such as -7 is kept as it is.
    TypeInto(page_->offset_x_edit(), "-7");
    page_->offset_y_edit()->stepBy(-1);  // -10 is on the grid: one step down is -15
    page_->Store();
    const OverlayObject& o = doc_->overlays().objects().at(0);
    QCOMPARE(o.opacity, uint8_t{100});
    QCOMPARE(o.background_opacity, uint8_t{40});
    QCOMPARE(o.margin_y, uint16_t{0});
    // With the background off, only the Full width bit is left. The disabled fields keep their
    // values, so the opacity of 40 is stored too.
    QCOMPARE(o.flags, kOverlayFullWidth);
    QCOMPARE(o.font.quality, uint8_t{1});
    QCOMPARE(o.anchor, uint8_t{9});
    QCOMPARE(o.offset_x, int16_t{-7});
    QCOMPARE(o.offset_y, int16_t{-15});
  }

  void FontAndImageChoosers() {
    OpenPage();
    QTest::mouseClick(page_->add_text_button(), Qt::LeftButton);
    Tick(page_->antialias_box());  // draft quality
    QTest::mouseClick(page_->font_button(), Qt::LeftButton);
    QTRY_VERIFY(page_->font_dialog());
    // The chooser starts on the stored description, 19 pixels bold (it shows what the fonts
    // installed here offer nearest to that).
    const QFont initial = FontFromDescription(DefaultTextOverlay().font);
    QCOMPARE(initial.pixelSize(), 19);
    QCOMPARE(initial.weight(), QFont::Bold);
    QCOMPARE(initial.family(), QString("Arial"));
    tamo::test::SaveScreenshot(page_->font_dialog(), "overlay_font_chooser");
    // Starting from the font the dialog shows keeps a family that is installed here, so only size,
    // slant and weight are changed.
    QFont chosen = page_->font_dialog()->currentFont();
    chosen.setPixelSize(30);
    chosen.setItalic(true);
    chosen.setWeight(QFont::Normal);
    page_->font_dialog()->setCurrentFont(chosen);
    page_->font_dialog()->accept();
    QTRY_VERIFY(!page_->font_dialog());

    AddImageCancelled();
    QTest::mouseClick(page_->browse_button(), Qt::LeftButton);
    QTRY_VERIFY(page_->browse_dialog());
    QCOMPARE(page_->browse_dialog()->windowTitle(), QString("Browse for Overlay image"));
    QVERIFY(page_->browse_dialog()->nameFilters().at(0).startsWith("All supported files "));
    page_->browse_dialog()->selectFile(QString::fromStdString(lake_));
    // QFileDialog::accept() is protected while QDialog declares it public, so the call goes
    // through the base class and still runs the override.
    static_cast<QDialog*>(page_->browse_dialog())->accept();
    QTRY_VERIFY(!page_->browse_dialog());
    // The edit shows only the file name; the full path is in the tool tip, in the list entry and
    // in the stored object.
    QCOMPARE(page_->path_edit()->text(), QString("lake.jpg"));
    QCOMPARE(page_->path_edit()->toolTip(), QString::fromStdString(lake_));
    QCOMPARE(Entries().at(1), "Image: " + QString::fromStdString(lake_));
    QCOMPARE(QString::fromStdString(page_->last_browse_folder()),
             QFileInfo(QString::fromStdString(lake_)).absolutePath());

    page_->Store();
    const std::vector<OverlayObject>& stored = doc_->overlays().objects();
    QCOMPARE(stored.size(), size_t{2});
    // The chooser rounds to whole points: 30 pixels come back within a pixel or two.
    QVERIFY2(stored[0].font.height <= -28 && stored[0].font.height >= -32,
             qPrintable(QString::number(stored[0].font.height)));
    QCOMPARE(stored[0].font.italic, uint8_t{1});
    QCOMPARE(stored[0].font.weight, 400);
    // The draft quality set before the chooser opened has to survive its result, since only part
    // of the description is replaced.
    QCOMPARE(stored[0].font.quality, uint8_t{1});
    QCOMPARE(stored[0].font.charset, uint8_t{1});  // bytes a QFont does not carry stay
    QVERIFY(stored[0].font.face[0] != 0);
    // An image object keeps its path in the same field in which a text object keeps its caption.
    QCOMPARE(QString::fromUtf8(OverlayText(stored[1])), QString::fromStdString(lake_));
  }

  void OpensOnTheDocumentListAndCancelLeavesItAlone() {
    OverlayObject a = DefaultTextOverlay();
    QVERIFY(SetOverlayText(a, "first"));
    OverlayObject b = DefaultImageOverlay();
    QVERIFY(SetOverlayText(b, lake_));
    doc_->overlays().objects() = {a, b};
    doc_->overlays().set_selected(0);
    // A copy by value, so it keeps the original objects whatever the page does to the document.
    const std::vector<OverlayObject> before = doc_->overlays().objects();

    OpenPage();
    QCOMPARE(Entries(), (QStringList{"Text:   first", "Image: " + QString::fromStdString(lake_)}));
    QCOMPARE(page_->list()->currentRow(), 0);
    QCOMPARE(page_->text_edit()->text(), QString("first"));
    QCOMPARE(page_->list_frame()->title(), QString("Objects list: 2 items"));
    // Several edits, then the page goes without Store (the dialog's Cancel).
    page_->text_edit()->setText("changed");
    TypeInto(page_->opacity_edit(), "55");
    page_->list()->setCurrentRow(1);
    QCOMPARE(page_->path_edit()->text(), QString("lake.jpg"));
    // By the time another row is chosen, the changed text has reached its entry without Return
    // being pressed.
    QCOMPARE(Entries().at(0), QString("Text:   changed"));
    QTest::mouseClick(page_->up_button(), Qt::LeftButton);
    QTest::mouseClick(page_->add_text_button(), Qt::LeftButton);
    QTest::mouseClick(page_->delete_button(), Qt::LeftButton);
    // Adding makes three objects and two deletes leave one, so the page's list differs from the
    // document's in length, order and content when the page goes.
    QTest::mouseClick(page_->delete_button(), Qt::LeftButton);
    page_.reset();
    QVERIFY(OverlayList::SameOverlays(doc_->overlays().objects(), before));
    QCOMPARE(doc_->overlays().selected(), 0);
  }

  void StoreWritesTheListAndABuildStampsIt() {
    OpenPage();
    QTest::mouseClick(page_->add_text_button(), Qt::LeftButton);
    QTest::keyClicks(page_->text_edit(), "Lake at dawn");
    page_->Store();
    QCOMPARE(doc_->overlays().objects().size(), size_t{1});
    QCOMPARE(QString::fromUtf8(OverlayText(doc_->overlays().objects()[0])),
             QString("Lake at dawn"));
    QVERIFY(doc_->overlays().OverlaysModified());

    // The stored list drawn by the engine on a grey 480 x 360 picture changes the bottom strip
    // where the caption goes and nothing at the top.
    ImageBuffer picture;
    QVERIFY(picture.Allocate(480, 360, false));
    // Fills all four bytes of each pixel with 0x80, so any colour byte with another value was
    // written by the overlay code.
    for (int y = 0; y < 360; ++y) std::memset(picture.Row(y), 0x80, 480 * 4);
    TextRenderer renderer;
    // Returns the text unchanged, so no tags are involved in this test.
    const TextExpander as_is = [](std::string_view t) { return std::string(t); };
    PreparedOverlays prepared =
        PrepareOverlays(doc_->overlays(), 0, 480, 360, as_is, renderer, nullptr);
    QVERIFY(ApplyOverlays(picture, -1, prepared, as_is, renderer).ok());
    // Released only after ApplyOverlays() has used the prepared objects.
    ReleaseOverlays(prepared);
    auto changed_in = [&](int top, int bottom) {
      int n = 0;
      for (int y = top; y < bottom; ++y) {
        const auto* row = reinterpret_cast<const uint8_t*>(picture.RowFromTop(y));
        // Counts changed colour bytes and skips every fourth byte, the alpha. One pixel can add up
        // to 3 to the count.
        for (int x = 0; x < 480 * 4; ++x) n += (x % 4 != 3 && row[x] != 0x80);
      }
      return n;
    };
    // Rows 315 to 349, just above the 10 pixel offset. A full-width strip changes up to 480 x 3 =
    // 1440 bytes in one row, so the limit of 1000 is passed easily.
    QVERIFY(changed_in(360 - 45, 360 - 10) > 1000);
    // Rows 300 to 314 are left out of both checks, so the exact height of the caption does not
    // matter.
    QCOMPARE(changed_in(0, 300), 0);
  }

  void PreviewShowsTheObjectsOnTheSample() {
    // A small red logo, for the image object.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString logo = dir.filePath("logo.png");
    QImage red(40, 30, QImage::Format_ARGB32);
    red.fill(QColor(255, 0, 0));
    QVERIFY(red.save(logo));

    OpenPage();
    QTest::mouseClick(page_->add_text_button(), Qt::LeftButton);
    QTest::keyClicks(page_->text_edit(), "Lake at dawn");
    AddImageCancelled();
    page_->browse_button()->click();
    QTRY_VERIFY(page_->browse_dialog());
    page_->browse_dialog()->selectFile(logo);
    static_cast<QDialog*>(page_->browse_dialog())->accept();
    QTRY_VERIFY(!page_->browse_dialog());
    tamo::test::SaveScreenshot(page_.get(), "overlay_page_image");
    page_->list()->setCurrentRow(0);
    tamo::test::SaveScreenshot(page_.get(), "overlay_page_text");

    // The preview is announced by a signal, so the spy is made before the click and the test waits
    // for the signal before it reads the picture.
    QSignalSpy shown(page_.get(), &OverlayEditorPage::previewShown);
    QTest::mouseClick(page_->preview_button(), Qt::LeftButton);
    QVERIFY(shown.wait(30000));
    // The sample at the default full-size bounds in the preview window, the logo 2 pixels in
    // from the top left, and the caption's 30 % black strip darker than the sample there.
    const ImageBuffer& p = page_->preview_picture();
    // The 640 x 480 sample is scaled by 0.75 to 480 x 360 and keeps its 4:3 shape.
    QCOMPARE(p.width(), 480);
    QCOMPARE(p.height(), 360);
    // The 40 x 30 logo starts at (2, 2), so (10, 10) lies inside it while (1, 1) in the next check
    // is still the sample.
    QCOMPARE(p.RowFromTop(10)[10] & 0xFFFFFFu, 0xFF0000u);  // blue, green, red bytes: red
    QVERIFY((p.RowFromTop(1)[1] & 0xFFFFFFu) != 0xFF0000u);
    const QImage sample = QImage(QString::fromStdString(lake_)).scaled(480, 360);
    // Row 340 is inside the strip, and column 5 is at the left edge, away from the centred
    // letters. Qt's scaling may differ slightly from the page's, so only the brightness is
    // compared.
    const QColor under = sample.pixelColor(5, 360 - 20);
    const QColor strip = QColor::fromRgb(p.RowFromTop(360 - 20)[5]);
    QVERIFY2(strip.lightness() < under.lightness(),
             qPrintable(QString("%1 vs %2").arg(strip.lightness()).arg(under.lightness())));
    PreviewWindow* window = PreviewWindow::Current();
    QVERIFY(window);
    QCOMPARE(window->name(), QString("Overlay preview"));
    QCOMPARE(window->picture().size(), QSize(480, 360));
    tamo::test::SaveScreenshot(window, "overlay_preview");

    // A second preview replaces the first in the same window.
    QTest::mouseClick(page_->preview_button(), Qt::LeftButton);
    QVERIFY(shown.wait(30000));
    QCOMPARE(page_->previews_shown(), 2);
    // The same window object is reused, so previews do not pile up on screen.
    QCOMPARE(PreviewWindow::Current(), window);
  }

  void PreviewExpandsTheTagsOfTheCurrentPicture() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString dawn = dir.filePath("Dawn.jpg");
    QVERIFY(QFile::copy(QString::fromStdString(lake_), dawn));
    PictureList& pictures = doc_->workspace().pictures();
    QCOMPARE(pictures.AddPictureByUser(dawn.toStdString()), kPictureAdded);
    {
      // The lock ends with this block, before the page opens and the preview reads the picture
      // list.
      PictureList::ListLock lock = pictures.LockList();
      pictures.At(0).short_caption = "Misty & calm";
    }
    OpenPage();
    page_->SetCurrentPicture(0);
    QTest::mouseClick(page_->add_text_button(), Qt::LeftButton);
    QTest::keyClicks(page_->text_edit(), "%tamoImageName%: %tamoShortCaption% (%tamoCurImage%)");
    QSignalSpy shown(page_.get(), &OverlayEditorPage::previewShown);
    QTest::mouseClick(page_->preview_button(), Qt::LeftButton);
    QVERIFY(shown.wait(30000));
    // The image name comes out in lower case although the file is "Dawn.jpg", the number counts
    // from 1, and "&" stays a plain character because the text is drawn and not written as HTML.
    QCOMPARE(page_->preview_texts(), std::vector<std::string>{"dawn.jpg: Misty & calm (1)"});

    // Without a current picture the sample stands in, under its own name.
    page_->SetCurrentPicture(-1);
    QTest::mouseClick(page_->preview_button(), Qt::LeftButton);
    QVERIFY(shown.wait(30000));
    // The sample has no caption, so the tag leaves nothing between the two spaces around it.
    QCOMPARE(page_->preview_texts(), std::vector<std::string>{"lake.jpg:  (1)"});
    tamo::test::SaveScreenshot(PreviewWindow::Current(), "overlay_preview_tags");
  }
};

}  // namespace tamo

// Creates the QApplication the widgets need and runs the slots above.
QTEST_MAIN(tamo::OverlayEditorPageTest)
#include "overlay_editor_page_test.moc"
