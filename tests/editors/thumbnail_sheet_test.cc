// The thumbnail settings sheet driven by real events on the offscreen platform: the box size
// edits, the tabs and rollover mode, the JPEG preview switch, "As Normal", the resize list, crop
// dragging and the preview against the build's own thumbnail.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <cstring>
#include <memory>

#include "../ui/screenshot.h"
#include "document/storage/gallery_document.h"
#include "editors/thumbnail_preview_canvas.h"
#include "editors/thumbnail_settings_sheet.h"
#include "imaging/effects/make_thumbnail.h"
#include "ui/color_button.h"
#include "ui/color_chooser.h"
#include "ui/slider.h"
#include "ui/tbutton.h"

namespace tamo {

// Each private slot below is a test that Qt Test runs by itself, apart from initTestCase, init and
// cleanup. Edits reach the settings at once and are checked directly, but the preview frame
// follows later, so a test waits with QTRY_VERIFY(FrameIsCurrent()) before it looks at pixels, the
// size text or the frame's request.
class ThumbnailSheetTest : public QObject {
  Q_OBJECT

 private:
  const std::string lake_ = std::string(TAMO_STAGE_DIR) + "/lake.jpg";  // 640 x 480
  std::unique_ptr<ResamplerLibrary> resampler_;
  std::unique_ptr<GalleryDocument> doc_;
  // Built on the document and the resampler, so it is declared after both: members are destroyed
  // in reverse order, and the sheet goes first.
  std::unique_ptr<ThumbnailSettingsSheet> sheet_;

  EffectSettings Live() const { return doc_->effects().Snapshot(); }

  // True once the frame on screen shows the live settings and the sheet's current view.
  bool FrameIsCurrent() const {
    const PreviewFrame* f = sheet_->shown_frame();
    if (!f) return false;
    const EffectSettings now = Live();
    // Every byte of the settings takes part, so a new field is covered without a change here. Tab,
    // crop offsets and the JPEG switch are compared separately because they belong to the sheet's
    // view; with the settings alone, a frame drawn before a tab change would pass as current.
    return std::memcmp(&f->settings, &now, sizeof now) == 0 &&
           f->request.highlighted == (sheet_->tab() == SheetTab::kHighlight) &&
           f->request.crop_x == sheet_->crop_offsets().x &&
           f->request.crop_y == sheet_->crop_offsets().y &&
           f->request.jpeg_preview == sheet_->jpeg_preview_box()->isChecked();
  }

  static void PressKey(QWidget* w, Qt::Key key) {
    QTest::keyPress(w, key);
    QTest::keyRelease(w, key);
  }

 private slots:
  // Runs once before all tests, so the library is loaded a single time and shared, while the
  // document and sheet are made anew for each test.
  void initTestCase() {
    Result<std::unique_ptr<ResamplerLibrary>> r = ResamplerLibrary::Load();
    // The message may be evaluated even when the check passes, so error() is asked for only once
    // ok() is known to be false.
    QVERIFY2(r.ok(), r.ok() ? "" : r.error().message.c_str());
    resampler_ = std::move(*r);
  }

  void init() {
    auto doc = GalleryDocument::Create(TAMO_STAGE_DIR, QDir::tempPath().toStdString() + "/");
    QVERIFY(doc.ok());
    doc_ = std::move(*doc);
    WorkspacePicture p;
    p.path = lake_;
    doc_->workspace().pictures().AddPictureFromWorkspace(p);
    // The same file is added twice, upright as entry 0 and with a quarter turn as entry 1. Tests
    // below rely on these indices and on the list having exactly two entries.
    p.rotation = 1;
    doc_->workspace().pictures().AddPictureFromWorkspace(p);
    sheet_ = std::make_unique<ThumbnailSettingsSheet>(*doc_, *resampler_);
    sheet_->resize(760, 560);
    sheet_->show();
    QVERIFY(QTest::qWaitForWindowExposed(sheet_.get()));
    // Waiting for the first frame lets every test start from a sheet that has caught up, with
    // shown_frame() not null.
    QTRY_VERIFY(FrameIsCurrent());
  }

  void cleanup() {
    // The sheet goes before the document it was built on; the other order would leave it standing
    // on a destroyed object for a moment.
    sheet_.reset();
    doc_.reset();
  }

  void TypedWidthIsReplacedByTheLimit() {
    QLineEdit* width = sheet_->width_edit();
    width->setFocus();
    // The typed digits must replace the old number; without the selection they would be added to
    // it.
    width->selectAll();
    QTest::keyClicks(width, QStringLiteral("350"));
    QTest::keyClick(width, Qt::Key_Return);
    QCOMPARE(Live().normal.thumb_width, 300);
    QCOMPARE(width->text(), QStringLiteral("300"));
    QTest::keyClick(width, Qt::Key_Down);  // the arrow keys spin as the buttons do
    QCOMPARE(Live().normal.thumb_width, 290);
    QCOMPARE(width->text(), QStringLiteral("290"));
    // 0 keeps the stored height; the spin steps by ten and stops at 200.
    QLineEdit* height = sheet_->height_edit();
    height->setFocus();
    height->selectAll();
    QTest::keyClicks(height, QStringLiteral("0"));
    QTest::keyClick(height, Qt::Key_Return);
    QCOMPARE(Live().normal.thumb_height, 100);
    QCOMPARE(height->text(), QStringLiteral("100"));
    // The first argument picks the side, false being the height, and the second the direction,
    // true being up.
    QTest::mouseClick(sheet_->spin_button(false, true), Qt::LeftButton);
    QCOMPARE(Live().normal.thumb_height, 110);
    // From 110, nine clicks reach 200; the remaining three must leave it there.
    for (int i = 0; i < 12; ++i)
      QTest::mouseClick(sheet_->spin_button(false, true), Qt::LeftButton);
    QCOMPARE(Live().normal.thumb_height, 200);
    QCOMPARE(height->text(), QStringLiteral("200"));
    QTRY_VERIFY(FrameIsCurrent());
    // The width was last stepped down from 300 to 290, and the height clicks since then must not
    // have touched it.
    QCOMPARE(sheet_->shown_frame()->box_width, 290);
  }

  void RolloverOffLeavesOnlyNormal() {
    QTabBar* tabs = sheet_->tabs();
    tabs->setCurrentIndex(1);
    QCOMPARE(sheet_->tab(), SheetTab::kHighlight);
    QTRY_VERIFY(FrameIsCurrent());
    QVERIFY(sheet_->shown_frame()->request.highlighted);
    test::SaveScreenshot(sheet_.get(), QStringLiteral("thumbnail_sheet_highlight"));
    // A check box reacts only over its indicator and label, and the widget may be wider than both,
    // so the click goes near the left edge instead of the centre.
    QTest::mouseClick(sheet_->rollover_box(), Qt::LeftButton, {},
                      QPoint(6, sheet_->rollover_box()->height() / 2));
    QCOMPARE(Live().rollover, 0);
    // Switching rollover off while "Highlight" is open must also bring the sheet back to "Normal",
    // or it would go on editing a state that is no longer offered.
    QCOMPARE(sheet_->tab(), SheetTab::kNormal);
    QCOMPARE(tabs->currentIndex(), 0);
    QVERIFY(!tabs->isTabEnabled(1));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(sheet_->tab(), SheetTab::kNormal);
    // A workspace that turns it on again from outside makes "Highlight" available.
    doc_->effects().Update([](EffectSettings& s) { s.rollover = 1; });
    // The change comes from the document and not from a click on the sheet, so the widgets are
    // given time to follow.
    QTRY_VERIFY(tabs->isTabEnabled(1));
    QVERIFY(sheet_->rollover_box()->isChecked());
  }

  void EffectSlidersSwitchTheJpegPreviewOffButNotQuality() {
    QCheckBox* preview = sheet_->jpeg_preview_box();
    preview->setChecked(true);
    QTRY_VERIFY(FrameIsCurrent());
    QVERIFY(sheet_->size_text()->text().endsWith(QStringLiteral(" bytes)")));

    const int quality = Live().jpeg_quality;
    // Quality is the exception among the sliders: it must leave the JPEG preview on, and the next
    // frame must again carry a byte count.
    PressKey(sheet_->slider(SheetSlider::kQuality), Qt::Key_Right);
    QCOMPARE(Live().jpeg_quality, quality + 1);
    QVERIFY(preview->isChecked());
    QTRY_VERIFY(FrameIsCurrent());
    QCOMPARE(sheet_->shown_frame()->jpeg_bytes > 0, true);

    // Brightness and contrast are not in this list: their light group is off in the factory
    // settings, which GroupBoxesGateTheirSliders checks.
    for (SheetSlider k :
         {SheetSlider::kShadowBlur, SheetSlider::kShadowShift, SheetSlider::kCornerRadius,
          SheetSlider::kBorderWidth, SheetSlider::kHue}) {
      // The slider before has just switched the preview off, so it is switched on again each
      // round; otherwise the check below would hold without the slider having done anything.
      preview->setChecked(true);
      const EffectSettings before = Live();
      PressKey(sheet_->slider(k), Qt::Key_Right);
      const EffectSettings after = Live();
      // Proves that the key press really moved the slider. A press that changed no setting would
      // say nothing about the preview switch.
      QVERIFY2(std::memcmp(&before, &after, sizeof before) != 0, "the slider changed nothing");
      QVERIFY2(!preview->isChecked(), "an effect slider left the JPEG preview on");
    }
    QTRY_VERIFY(FrameIsCurrent());
    QVERIFY(!sheet_->size_text()->text().contains(QStringLiteral("bytes")));
    QVERIFY(sheet_->size_text()->text().startsWith(QStringLiteral("(")));
  }

  void GroupBoxesGateTheirSliders() {
    QCheckBox* light = sheet_->group_box(SheetGroup::kLight);
    QVERIFY(!light->isChecked());  // factory: light off
    QVERIFY(!sheet_->slider(SheetSlider::kBrightness)->isEnabled());
    // isVisible() is true only when all parents are shown too, so the later check for a visible
    // label depends on init() having shown the sheet.
    QVERIFY(!sheet_->slider_label(SheetSlider::kContrast)->isVisible());
    light->click();
    QCOMPARE(Live().normal.light_enabled, 1);
    QVERIFY(sheet_->slider(SheetSlider::kBrightness)->isEnabled());
    QVERIFY(sheet_->slider_label(SheetSlider::kContrast)->isVisible());
  }

  void AsNormalThenHighlightShowsTheNormalValues() {
    // The light group is off at first and its sliders disabled, so without this click the
    // brightness and contrast keys below would have no effect.
    sheet_->group_box(SheetGroup::kLight)->click();
    for (int i = 0; i < 7; ++i) PressKey(sheet_->slider(SheetSlider::kBrightness), Qt::Key_Right);
    for (int i = 0; i < 3; ++i) PressKey(sheet_->slider(SheetSlider::kContrast), Qt::Key_Right);
    PressKey(sheet_->slider(SheetSlider::kHue), Qt::Key_End);
    // Taken before the copy, so the highlighted tab is compared with what the normal tab held at
    // that moment. Seven key steps from neutral give brightness 7, which is slider position 57.
    const EffectSettings normal = Live();
    QCOMPARE(normal.normal.brightness, 7);
    sheet_->as_normal_button()->Click();
    sheet_->tabs()->setCurrentIndex(1);
    QCOMPARE(sheet_->tab(), SheetTab::kHighlight);
    for (SheetSlider k : {SheetSlider::kBrightness, SheetSlider::kContrast, SheetSlider::kHue}) {
      QCOMPARE(sheet_->slider(k)->position(), SliderPositionOf(normal, SheetTab::kNormal, k));
    }
    QCOMPARE(sheet_->slider_label(SheetSlider::kBrightness)->text(), QStringLiteral("7"));
    QVERIFY(sheet_->group_box(SheetGroup::kLight)->isChecked());
    QVERIFY(sheet_->group_box(SheetGroup::kMono)->isChecked());
    QCOMPARE(sheet_->border_button()->color(), normal.normal.border_color);
    QTRY_VERIFY(FrameIsCurrent());
    test::SaveScreenshot(sheet_.get(), QStringLiteral("thumbnail_sheet_as_normal"));
  }

  void ResizeListSeparatorAndHelpKeepTheMode() {
    QComboBox* box = sheet_->resize_mode_box();
    QSignalSpy help(sheet_.get(), &ThumbnailSettingsSheet::helpRequested);
    box->setCurrentIndex(2);
    // setCurrentIndex() does not emit activated(), which Qt sends only for a choice by the user,
    // so the test emits it by hand to reach the sheet's handler.
    emit box->activated(2);
    QCOMPARE(Live().normal.resize_mode, 2);
    box->setCurrentIndex(kResizeSeparatorItem);
    emit box->activated(kResizeSeparatorItem);
    // The list already stood on the separator, so this shows that the sheet moved the selection
    // back itself and did not merely leave the stored mode alone.
    QCOMPARE(box->currentIndex(), 2);
    QCOMPARE(help.count(), 0);
    box->setCurrentIndex(kResizeHelpItem);
    emit box->activated(kResizeHelpItem);
    QCOMPARE(box->currentIndex(), 2);
    QCOMPARE(Live().normal.resize_mode, 2);
    QCOMPARE(help.count(), 1);
    QCOMPARE(help.at(0).at(0).toString(), QStringLiteral("sheet2.htm#Resize"));
  }

  // A landscape picture in a portrait Crop box: the cursor shows the sideways move, a drag moves
  // the window sideways only, and the release stores the offsets in the picture list.
  void CropDragMovesTheWindowSideways() {
    sheet_->SetCurrentPicture(0);
    doc_->effects().Update([](EffectSettings& s) {
      // Mode 4 is the Crop entry of the resize list. A 640 x 480 picture filling 90 x 150 becomes
      // about 200 x 150, which leaves spare width to drag over but no spare height.
      s.normal.resize_mode = 4;
      s.normal.thumb_width = 90;
      s.normal.thumb_height = 150;
    });
    QTRY_VERIFY(FrameIsCurrent());
    const PreviewFrame& f = *sheet_->shown_frame();
    QCOMPARE(f.crop_move, 1);
    ThumbnailPreviewCanvas* canvas = sheet_->canvas();
    // The hit test wants canvas coordinates: the frame's origin on the canvas, plus the
    // thumbnail's place within the frame, plus half its size gives the middle of the picture.
    const QPoint start = canvas->FrameOrigin() + QPoint(f.thumbnail_x + f.thumbnail.width() / 2,
                                                        f.thumbnail_y + f.thumbnail.height() / 2);
    QCOMPARE(canvas->HitAt(start), CanvasHit::kPicture);
    QTest::mouseMove(canvas, start);
    QCOMPARE(canvas->cursor().shape(), Qt::SizeHorCursor);
    // Copies the pixels, because the comparison after the drag needs the old picture when a new
    // frame is on show.
    const ImageBuffer centred = f.thumbnail.Clone();

    // Cleared so that the check after the release proves that the drag itself marked the workspace
    // as modified.
    doc_->workspace().flags().workspace_modified = false;
    QTest::mousePress(canvas, Qt::LeftButton, {}, start);
    // Moving 20 to the left raises the offset from 0 to 20; the 15 downwards must be ignored
    // because this crop moves sideways only.
    QTest::mouseMove(canvas, start + QPoint(-20, 15));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, start + QPoint(-20, 15));
    QCOMPARE(doc_->workspace().pictures().CropOffset(0), std::make_pair(20, 0));
    QVERIFY(doc_->workspace().flags().workspace_modified);
    QTRY_VERIFY(FrameIsCurrent());
    const PreviewFrame& moved = *sheet_->shown_frame();
    QCOMPARE(moved.request.crop_x, 20);
    QCOMPARE(moved.thumbnail.width(), centred.width());
    QVERIFY(std::memcmp(moved.thumbnail.data(), centred.data(), centred.pixel_bytes()) != 0);

    // A drag far past the edge stops where the window meets the cover's edge.
    const QPoint again =
        canvas->FrameOrigin() + QPoint(moved.thumbnail_x + 10, moved.thumbnail_y + 10);
    QTest::mousePress(canvas, Qt::LeftButton, {}, again);
    // This drag starts from offset 20 and would ask for 2020, so the stored offset must be the
    // maximum that the cover width allows for a box 90 wide.
    QTest::mouseMove(canvas, again + QPoint(-2000, 0));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, again + QPoint(-2000, 0));
    const OffsetRange range = CropOffsetRange(f.cover_width, 90);
    QCOMPARE(doc_->workspace().pictures().CropOffset(0).first, range.maximum);
  }

  // What the sheet shows is the build's thumbnail of the same picture and settings.
  void PreviewIsTheBuildsThumbnail() {
    sheet_->SetCurrentPicture(1);  // turned a quarter
    // The highlighted state gets a brightness of its own, so a preview that drew the wrong state
    // would not match the thumbnail built for that tab.
    doc_->effects().Update([](EffectSettings& s) {
      s.normal.blur_level = 7.5f;
      s.normal.shadow_shift = -6;
      s.highlighted.brightness = 25;
      s.highlighted.light_enabled = 1;
    });
    for (int tab : {0, 1}) {
      sheet_->tabs()->setCurrentIndex(tab);
      QTRY_VERIFY(FrameIsCurrent());
      const PreviewFrame& f = *sheet_->shown_frame();
      // The request is put together here and not taken from the sheet, so an error in the sheet's
      // own request shows up as different pixels. One quarter turn matches the rotation of list
      // entry 1.
      ThumbnailRequest t;
      t.picture = lake_;
      t.want_pixels = true;
      t.highlighted = tab == 1;
      t.quarter_turns = 1;
      ThumbnailResult built = MakeThumbnail(doc_->effects(), *resampler_, t);
      QCOMPARE(built.result, 1);
      QCOMPARE(f.thumbnail.width(), built.width);
      QCOMPARE(f.thumbnail.height(), built.height);
      QVERIFY(std::memcmp(f.thumbnail.data(), built.pixels.data(), built.pixels.pixel_bytes()) ==
              0);
      // And the canvas on screen holds those pixels.
      const QImage& shown = sheet_->canvas()->image();
      // Clearing the flag ends both loops at the first differing pixel, which gives one failure
      // instead of thousands.
      bool same = true;
      for (int y = 0; y < built.height && same; ++y) {
        const uint32_t* row = built.pixels.RowFromTop(y);
        for (int x = 0; x < built.width && same; ++x) {
          same =
              (shown.pixel(f.thumbnail_x + x, f.thumbnail_y + y) & 0xFFFFFF) == (row[x] & 0xFFFFFF);
        }
      }
      QVERIFY(same);
      // The JPEG preview is off here, so the text carries the size alone, without a byte count.
      QCOMPARE(sheet_->size_text()->text(),
               QStringLiteral("(%1x%2)").arg(built.width).arg(built.height));
      if (tab == 0) test::SaveScreenshot(sheet_.get(), QStringLiteral("thumbnail_sheet_normal"));
    }
  }

  // Double-clicks by what lies under the mouse: the picture opens the original, the background
  // and the border their colour choosers; a chosen colour goes into the settings.
  void DoubleClickActsOnWhatIsHit() {
    sheet_->SetCurrentPicture(0);
    QTRY_VERIFY(FrameIsCurrent());
    ThumbnailPreviewCanvas* canvas = sheet_->canvas();
    // A default QPoint is (0, 0) and isNull(), which serves as "not found yet" in the scan below.
    QPoint picture, border, background(2, 2);
    // Searching the canvas for the first picture and border pixel keeps the test independent of
    // where the layout puts the thumbnail.
    for (int y = 0; y < canvas->height(); ++y) {
      for (int x = 0; x < canvas->width(); ++x) {
        const CanvasHit hit = canvas->HitAt({x, y});
        if (hit == CanvasHit::kPicture && picture.isNull()) picture = {x, y};
        if (hit == CanvasHit::kBorder && border.isNull()) border = {x, y};
      }
    }
    QVERIFY(!picture.isNull() && !border.isNull());
    QCOMPARE(canvas->HitAt(background), CanvasHit::kBackground);

    QSignalSpy view(sheet_.get(), &ThumbnailSettingsSheet::viewOriginalRequested);
    QTest::mouseDClick(canvas, Qt::LeftButton, {}, picture);
    QCOMPARE(view.count(), 1);
    QCOMPARE(view.at(0).at(0).toInt(), 0);

    QTest::mouseDClick(canvas, Qt::LeftButton, {}, border);
    QTRY_VERIFY(sheet_->border_button()->chooser());
    // The border chooser is dismissed and must be gone before the background one is opened, so the
    // two steps cannot be mixed up.
    sheet_->border_button()->chooser()->reject();
    QTRY_VERIFY(!sheet_->border_button()->chooser());

    // Switched on so that the check after accept() shows that a new background colour turns it
    // off, as the effect sliders do.
    sheet_->jpeg_preview_box()->setChecked(true);
    QTest::mouseDClick(canvas, Qt::LeftButton, {}, background);
    QTRY_VERIFY(sheet_->background_button()->chooser());
    sheet_->background_button()->chooser()->setCurrentColor(QColor(0x11, 0x22, 0x33));
    sheet_->background_button()->chooser()->accept();
    // The settings keep red in the lowest byte, so red 0x11, green 0x22 and blue 0x33 are stored
    // as 0x332211. The canvas image has red on top, hence 0x112233 for the same colour below.
    QCOMPARE(Live().normal.background_color, 0x332211u);
    QVERIFY(!sheet_->jpeg_preview_box()->isChecked());
    QTRY_VERIFY(FrameIsCurrent());
    QCOMPARE(canvas->image().pixel(background) & 0xFFFFFF, 0x112233u);
  }

  void ContextMenuFollowsTheListEnds() {
    // The menu is made anew for each look, because the list position may have changed since the
    // last one. The indices are part of the expectation: 0 views the original, 1 is next, 2 is
    // previous.
    auto items = [&] {
      std::unique_ptr<QMenu> menu = sheet_->MakeContextMenu();
      QList<QAction*> a = menu->actions();
      return std::make_pair(a[1]->isEnabled(), a[2]->isEnabled());  // next, previous
    };
    QCOMPARE(items(), std::make_pair(false, false));  // the sample picture
    sheet_->SetCurrentPicture(0);
    QCOMPARE(items(), std::make_pair(true, false));
    sheet_->SetCurrentPicture(1);
    QCOMPARE(items(), std::make_pair(false, true));
    QSignalSpy view(sheet_.get(), &ThumbnailSettingsSheet::viewOriginalRequested);
    // The temporary menu lives until the end of this statement, so its action still exists while
    // trigger() runs.
    sheet_->MakeContextMenu()->actions()[0]->trigger();
    QCOMPARE(view.count(), 1);
    QCOMPARE(view.at(0).at(0).toInt(), 1);
  }
};

}  // namespace tamo

// Supplies main() with an application object and runs the slots above. The class is declared in a
// .cc file, so the generated moc code has to be included after it.
QTEST_MAIN(tamo::ThumbnailSheetTest)
#include "thumbnail_sheet_test.moc"
