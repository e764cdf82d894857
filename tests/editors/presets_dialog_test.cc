// The presets dialog on real preset files in a private folder: saving under unique names,
// listing, loading with the import options, deleting only the user's own presets, and the
// thumbnail sheet's "Presets" button.
#include "editors/presets_dialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "../ui/screenshot.h"
#include "document/storage/gallery_document.h"
#include "editors/thumbnail_settings_sheet.h"
#include "imaging/presets/preset_preview.h"
#include "ui/slider.h"
#include "ui/tbutton.h"

namespace tamo {

// Runs each test against preset files in a temporary folder that init rebuilds, so no test sees
// another's presets. Write puts files on disk through the engine, Open shows a dialog on the
// shared live settings and option memory, and Select picks a row. The tests then click real
// buttons and read the outcome from the files, the signals and live_, which outlives each dialog.
// The last test goes through the thumbnail sheet instead, with settings and a preset folder of its
// own.
class PresetsDialogTest : public QObject {
  Q_OBJECT

 private:
  const std::string lake_ = std::string(TAMO_STAGE_DIR) + "/lake.jpg";
  // Loaded once in initTestCase and shared by the tests; the members below are set afresh by init.
  std::unique_ptr<ResamplerLibrary> resampler_;
  // Owns the folder on disk: when init assigns a new one, the former directory is removed with its
  // files.
  std::unique_ptr<QTemporaryDir> dir_;
  PresetFolders folders_;
  LiveEffectSettings live_;
  // Handed to each dialog a test opens, so option boxes switched off in one dialog are still off
  // in the next.
  PresetDialogMemory memory_;

  // Uses show() rather than exec(), so control returns to the test while the dialog is open. In "d
  // = Open()" the new dialog is built before the old one is destroyed.
  std::unique_ptr<PresetsDialog> Open() {
    auto d = std::make_unique<PresetsDialog>(live_, *resampler_, lake_, folders_, memory_);
    d->show();
    return d;
  }
  static QStringList Names(const PresetsDialog& d) {
    QStringList names;
    for (int i = 0; i < d.list()->count(); ++i) names << d.list()->item(i)->text();
    return names;
  }
  // The match is exact because "Custom" is also the start of "Custom[2]". A failed QVERIFY leaves
  // this helper only; the calling test runs on.
  void Select(PresetsDialog& d, const QString& name) {
    const QList<QListWidgetItem*> found = d.list()->findItems(name, Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    d.list()->setCurrentItem(found.first());
  }
  // A preset file written straight through the engine, into `folder`.
  void Write(const std::string& folder, const std::string& name, const EffectSettings& s) {
    Result<std::string> path = SavePreset(
        {folder, {}}, name, s, PictureFilePreviewRenderer(lake_, *resampler_), *resampler_);
    QVERIFY(path.ok());
  }

 private slots:
  void initTestCase() {
    Result<std::unique_ptr<ResamplerLibrary>> r = ResamplerLibrary::Load();
    QVERIFY(r.ok());
    resampler_ = std::move(*r);
  }

  // Qt Test calls this before each test function.
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    folders_ = {dir_->filePath("user").toStdString(), dir_->filePath("install").toStdString()};
    std::filesystem::create_directories(folders_.user);
    std::filesystem::create_directories(folders_.installation);
    EffectSettings stock = DefaultEffectSettings();
    // With rollover off the preset is stored without a highlighted part, which the delete and load
    // tests rely on.
    stock.rollover = 0;
    Write(folders_.installation, "+Stock", stock);
    live_.SetEffectSettings(DefaultEffectSettings(), 10);
    memory_ = PresetDialogMemory{};
  }

  // The folder is kept between rounds while the proposed name stays "Custom", so round two finds
  // Custom.ge taken and gets Custom[2].ge, and round three gets Custom[3].ge.
  void SaveGivesUniqueNamesAndCloses() {
    for (const char* expected : {"Custom.ge", "Custom[2].ge", "Custom[3].ge"}) {
      std::unique_ptr<PresetsDialog> d = Open();
      QCOMPARE(d->name_edit()->text(), QStringLiteral("Custom"));
      QSignalSpy saved(d.get(), &PresetsDialog::presetSaved);
      QSignalSpy closed(d.get(), &QDialog::finished);
      QTest::mouseClick(d->save_button(), Qt::LeftButton);
      // wait() counts only signals that arrive while it runs, so the dialog has to finish from the
      // event loop, after the click has returned. The 20 seconds are an upper bound.
      QVERIFY(closed.wait(20000));
      QCOMPARE(d->result(), int(QDialog::Accepted));
      QCOMPARE(saved.count(), 1);
      QVERIFY(saved.at(0).at(0).toString().endsWith(QLatin1String(expected)));
    }
    std::unique_ptr<PresetsDialog> d = Open();
    QCOMPARE(Names(*d), (QStringList{"+Stock", "Custom", "Custom[2]", "Custom[3]"}));
    QCOMPARE(d->list()->currentRow(), 0);
    QVERIFY(d->load_button()->isDefault());
    test::SaveScreenshot(d.get(), QStringLiteral("presets_dialog"));
  }

  // "+" presets and those of the installation are never deleted; the user's are.
  void DeleteOnlyTheUsersOwn() {
    Write(folders_.user, "Mine", DefaultEffectSettings());
    // Asks for the highlighted preview, which the first preset in the list cannot show.
    memory_.highlight_preview = true;
    std::unique_ptr<PresetsDialog> d = Open();
    QCOMPARE(d->list()->currentItem()->text(), QStringLiteral("+Stock"));
    QVERIFY(!d->highlight_radio()->isChecked());  // forced to "Normal"
    QVERIFY(!d->delete_button()->isEnabled());
    // Saved with rollover off: only the normal preview, and no highlight effects to take over.
    QVERIFY(!d->highlight_radio()->isEnabled());
    QVERIFY(!d->option_box(1)->isEnabled());
    Select(*d, QStringLiteral("Mine"));
    QVERIFY(d->delete_button()->isEnabled());
    QVERIFY(d->highlight_radio()->isEnabled());
    QTest::mouseClick(d->delete_button(), Qt::LeftButton);
    QCOMPARE(Names(*d), QStringList{"+Stock"});
    QCOMPARE(d->list()->currentRow(), 0);
    QVERIFY(!std::filesystem::exists(folders_.user + "/Mine.ge"));
    QVERIFY(std::filesystem::exists(folders_.installation + "/+Stock.ge"));
  }

  // "Big" differs from the defaults both in fields the options cover and in fields they don't, so
  // a value that is kept can be told from one that is taken.
  void LoadKeepsWhatTheOptionsExclude() {
    EffectSettings big = DefaultEffectSettings();
    big.normal.thumb_width = 250;
    big.normal.thumb_height = 180;
    big.normal.resize_mode = 2;
    big.normal.blur_level = 12.0f;
    big.normal.background_color = 0x102030;
    big.highlighted.brightness = 33;
    Write(folders_.user, "Big", big);
    // Set after "Big" was written, so the file holds the default quality and the 55 can only come
    // from the live settings.
    live_.Update([](EffectSettings& s) { s.jpeg_quality = 55; });

    std::unique_ptr<PresetsDialog> d = Open();
    Select(*d, QStringLiteral("Big"));
    // A click toggles, and the boxes start ticked because init cleared the memory.
    d->option_box(0)->click();  // Dimensions off
    d->option_box(2)->click();  // Background Color off
    QSignalSpy loaded(d.get(), &PresetsDialog::presetLoaded);
    QTest::mouseClick(d->load_button(), Qt::LeftButton);
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(d->result(), int(QDialog::Accepted));
    EffectSettings s = live_.Snapshot();
    QCOMPARE(s.normal.thumb_width, 120);
    QCOMPARE(s.normal.thumb_height, 100);
    // The resize mode belongs to Dimensions: the live 4 stays although the preset has 2.
    QCOMPARE(s.normal.resize_mode, 4);
    QCOMPARE(s.normal.background_color, DefaultEffectSettings().normal.background_color);
    QCOMPARE(s.normal.blur_level, 12.0f);
    QCOMPARE(s.highlighted.brightness, 33);
    QCOMPARE(s.jpeg_quality, 55);

    // The options last until the sheet goes; with Dimensions on again the size is taken.
    d = Open();
    QVERIFY(!d->option_box(0)->isChecked());
    d->option_box(0)->click();
    Select(*d, QStringLiteral("Big"));
    QTest::mouseClick(d->load_button(), Qt::LeftButton);
    QCOMPARE(live_.Snapshot().normal.thumb_width, 250);

    // A preset without a highlighted part turns rollover mode off; Cancel changes nothing.
    d = Open();
    Select(*d, QStringLiteral("+Stock"));
    // Emits the list's signal directly in place of a mouse double click; it must load as the
    // button does.
    emit d->list()->itemDoubleClicked(d->list()->currentItem());
    QCOMPARE(live_.Snapshot().rollover, 0);
    // Makes the live settings differ from "+Stock", the row a new dialog selects, so a load on
    // Cancel would show as rollover falling back to 0.
    live_.Update([](EffectSettings& e) { e.rollover = 1; });
    const EffectSettings before = live_.Snapshot();
    d = Open();
    for (QPushButton* b : d->findChildren<QPushButton*>()) {
      if (b->text() == QStringLiteral("Cancel")) QTest::mouseClick(b, Qt::LeftButton);
    }
    QCOMPARE(d->result(), int(QDialog::Rejected));
    const EffectSettings after = live_.Snapshot();
    // Compares the whole structure byte by byte, so a change in a field not named in this test is
    // caught too.
    QCOMPARE(std::memcmp(&before, &after, sizeof before), 0);
  }

  // The sheet's "Presets" button opens the dialog on the sheet's settings, and a load shows at
  // once in the sheet's controls.
  void SheetOpensTheDialogAndShowsTheLoad() {
    // Must come before the sheet opens its dialog, which looks for the user's presets under this
    // path; folders_ plays no part here.
    qputenv("XDG_DATA_HOME", dir_->filePath("data").toUtf8());
    const std::string user = dir_->filePath("data").toStdString() + "/tamo/Presets";
    std::filesystem::create_directories(user);
    EffectSettings flat = DefaultEffectSettings();
    flat.rollover = 0;
    flat.normal.shadow_enabled = 0;
    flat.normal.corner_radius = 3;
    Write(user, "Flat", flat);

    auto doc = GalleryDocument::Create(TAMO_STAGE_DIR, dir_->filePath("out").toStdString() + "/");
    QVERIFY(doc.ok());
    ThumbnailSettingsSheet sheet(**doc, *resampler_);
    sheet.show();
    sheet.presets_button()->Click();
    QVERIFY(sheet.presets_dialog());
    PresetsDialog* d = sheet.presets_dialog();
    Select(*d, QStringLiteral("Flat"));
    QTest::mouseClick(d->load_button(), Qt::LeftButton);
    // Polls with the event loop running, since the sheet may refresh after the click returns. The
    // checks below then need no wait of their own.
    QTRY_VERIFY(!sheet.rollover_box()->isChecked());
    QVERIFY(!sheet.group_box(SheetGroup::kShadow)->isChecked());
    QCOMPARE(sheet.slider(SheetSlider::kCornerRadius)->position(), 3);
    QVERIFY(!sheet.tabs()->isTabEnabled(1));
  }
};

}  // namespace tamo

// Supplies main() with a QApplication and runs the private slots in the order they are declared.
QTEST_MAIN(tamo::PresetsDialogTest)
#include "presets_dialog_test.moc"
