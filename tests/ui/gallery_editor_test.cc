// The gallery editor sheet, its grid and navigator on a document whose pictures ImageMagick
// made: selection, keys, rubber band, drag and drop across pages, the context menus, the
// columns and rows fields, the gallery types and the render thread's generations.
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <string>

#include "document/storage/gallery_document.h"
#include "screenshot.h"
#include "ui/choice_panel.h"
#include "ui/color_button.h"
#include "ui/color_chooser.h"
#include "ui/gallery_editor_sheet.h"
#include "ui/gallery_grid.h"
#include "ui/grid_render_thread.h"
#include "ui/page_navigator.h"
#include "ui/preview_window.h"

namespace tamo {

namespace {

constexpr int kPictures = 25;

// A distinct colour per picture, as a pixel word 0x00RRGGBB.
uint32_t ColorOf(int i) {
  return (static_cast<uint32_t>(40 + i * 8) << 16) | (static_cast<uint32_t>(200 - i * 6) << 8) |
         static_cast<uint32_t>(i * 9 % 256);
}

QPoint Center(const GridRect& r) { return QPoint(r.x + r.width / 2, r.y + r.height / 2); }

}  // namespace

class GalleryEditorTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  std::unique_ptr<GalleryDocument> doc_;
  std::unique_ptr<GalleryEditorSheet> sheet_;

  std::string PicturePath(int i) const {
    return dir_.filePath(QString("p%1.jpg").arg(i, 2, 10, QChar('0'))).toStdString();
  }

  // A fresh document of `count` pictures whose previews hold their colours (what the picture
  // loader would have drawn), and a sheet on it.
  GalleryGrid* Open(int count) {
    sheet_.reset();
    auto doc = GalleryDocument::Create("/opt/tamo", dir_.filePath("out").toStdString());
    doc_ = std::move(doc).value();
    PictureList& list = doc_->workspace().pictures();
    for (int i = 0; i < count; ++i) {
      WorkspacePicture p;
      p.path = PicturePath(i);
      (void)list.AddPictureFromWorkspace(std::move(p));
    }
    {
      auto lock = list.LockList();
      for (int i = 0; i < count; ++i) {
        PictureEntry& e = list.At(i);
        e.preview.Allocate(kPreviewWidth, kPreviewHeight);
        for (int y = 0; y < kPreviewHeight; ++y) {
          for (int x = 0; x < kPreviewWidth; ++x) e.preview.At(x, y) = 0xFF000000u | ColorOf(i);
        }
        e.flags = 0;
      }
    }
    doc_->workspace().flags().workspace_modified = false;
    sheet_ = std::make_unique<GalleryEditorSheet>(*doc_);
    sheet_->resize(980, 640);
    sheet_->show();
    if (!QTest::qWaitForWindowExposed(sheet_.get())) return nullptr;
    return sheet_->grid();
  }

  std::string PathAt(int i) {
    PictureList& list = doc_->workspace().pictures();
    auto lock = list.LockList();
    return list.At(i).source_path;
  }

  static QPoint CellCenter(GalleryGrid* grid, int cell) {
    return Center(grid->geometry().Cell(cell));
  }

  // Every picture cell of the page shows its own picture's colour.
  static bool CellsShowTheirPictures(GalleryGrid* grid) {
    const GridSelection& s = grid->selection();
    for (int n = 0; n < s.page_end() - s.page_start(); ++n) {
      const QImage image = grid->CellImage(n);
      if (image.isNull() || grid->CellPicture(n) != s.page_start() + n) return false;
      const uint32_t pixel = image.pixel(image.width() / 2, image.height() / 2) & 0xFFFFFFu;
      if (pixel != ColorOf(s.page_start() + n)) return false;
    }
    return true;
  }

  // Presses on `from`, moves until the drag shows (it arms after 100 ms).
  static bool StartDrag(GalleryGrid* grid, QPoint from) {
    QTest::mousePress(grid, Qt::LeftButton, {}, from);
    int step = 0;
    return QTest::qWaitFor(
        [&] {
          QTest::mouseMove(grid, from + QPoint(3 + (++step % 2), 3));
          return grid->dragging();
        },
        3000);
  }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    std::string cmd = "/usr/bin/convert -size 4000x3000 gradient:navy-orange '" +
                      dir_.filePath("big.jpg").toStdString() + "'";
    for (int i = 0; i < kPictures; ++i) {
      cmd += " && /usr/bin/convert -size 64x48 xc:'rgb(" + std::to_string(40 + i * 8) +
             ",90,120)' '" + PicturePath(i) + "'";
    }
    QCOMPARE(std::system(cmd.c_str()), 0);
  }

  void cleanup() {
    sheet_.reset();
    if (PreviewWindow::Current()) PreviewWindow::Current()->close();
  }

  void ClicksKeysAndTheRubberBandSelectPictures() {
    GalleryGrid* grid = Open(kPictures);
    QVERIFY(grid);
    QSignalSpy current(grid, &GalleryGrid::currentPictureChanged);
    QSignalSpy view(grid, &GalleryGrid::viewChanged);
    QTest::mouseClick(grid, Qt::LeftButton, {}, CellCenter(grid, 1));
    QCOMPARE(grid->current(), 1);
    QCOMPARE(current.last().at(0).toInt(), 1);
    QTest::mouseClick(grid, Qt::LeftButton, Qt::ControlModifier, CellCenter(grid, 3));
    QCOMPARE(grid->selection().selected(), (std::vector<int>{3, 1}));
    QTest::keyClick(grid, Qt::Key_Right);
    QCOMPARE(grid->selection().selected(), (std::vector<int>{4}));
    QTest::keyClick(grid, Qt::Key_PageDown);
    QCOMPARE(grid->current(), 16);
    QCOMPARE(grid->selection().page_start(), 12);
    QCOMPARE(view.last().at(0).toInt(), 12);
    QCOMPARE(view.last().at(1).toInt(), 23);
    QCOMPARE(grid->navigator()->model().PageText(), std::string("Page 2/3"));
    QTest::keyClick(grid, Qt::Key_End);
    QCOMPARE(grid->current(), 24);
    QTest::keyClick(grid, Qt::Key_Home);
    QCOMPARE(grid->current(), 0);
    QTRY_VERIFY(CellsShowTheirPictures(grid));

    // A band from the top-left margin into cell 5 takes cells 0, 1, 4 and 5; dragged right
    // and down, the highest cell becomes current.
    QTest::mousePress(grid, Qt::LeftButton, {}, QPoint(4, 4));
    QTest::mouseMove(grid, CellCenter(grid, 5));
    test::SaveScreenshot(sheet_.get(), "gallery_editor_rubber_band");
    QTest::mouseRelease(grid, Qt::LeftButton, {}, CellCenter(grid, 5));
    QCOMPARE(grid->current(), 5);
    QCOMPARE(grid->selection().selected(), (std::vector<int>{5, 0, 1, 4}));
    test::SaveScreenshot(sheet_.get(), "gallery_editor_table_selection");

    // Ctrl with a band toggles: cell 5 leaves the selection, 6 joins it.
    // From the gap below cell 5 up into cell 6.
    QTest::mousePress(grid, Qt::LeftButton, Qt::ControlModifier,
                      CellCenter(grid, 5) + QPoint(0, grid->geometry().cell_height / 2 + 4));
    QTest::mouseMove(grid, CellCenter(grid, 6));
    QTest::mouseRelease(grid, Qt::LeftButton, Qt::ControlModifier, CellCenter(grid, 6));
    QCOMPARE(grid->selection().selected(), (std::vector<int>{6, 0, 1, 4}));
  }

  void DragOntoAnotherPageThroughTheNavigatorMovesTheBlock() {
    GalleryGrid* grid = Open(kPictures);
    QVERIFY(grid);
    doc_->workspace().pictures().SetSortState({kSortName, true});
    QSignalSpy cleared(grid, &GalleryGrid::sortMarksCleared);
    QSignalSpy changed(grid, &GalleryGrid::workspaceChanged);
    const std::string moved = PathAt(3);
    const std::string target = PathAt(17);

    QVERIFY(StartDrag(grid, CellCenter(grid, 3)));
    // The dragged thumbnail follows the pointer as a small window of its own.
    auto drag_windows = [] {
      std::vector<QLabel*> found;
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* label = qobject_cast<QLabel*>(w); label && label->isVisible()) {
          found.push_back(label);
        }
      }
      return found;
    };
    QCOMPARE(drag_windows().size(), 1u);
    QTest::mouseMove(grid, CellCenter(grid, 3) + QPoint(10, 10));
    const QPoint before = drag_windows().front()->pos();
    QTest::mouseMove(grid, CellCenter(grid, 3) + QPoint(50, 40));
    QCOMPARE(drag_windows().front()->pos() - before, QPoint(40, 30));
    PageNavigator* nav = grid->navigator();
    const GridRect page2 = nav->model().PageButtonRect(1);
    QTest::mouseMove(grid, nav->geometry().topLeft() + Center(page2));
    QCOMPARE(grid->selection().page_start(), 12);
    QCOMPARE(grid->selection().selected(), (std::vector<int>{3}));  // kept for the drop
    QTRY_VERIFY(CellsShowTheirPictures(grid));
    test::SaveScreenshot(sheet_.get(), "gallery_editor_drag_over_navigator");
    QTest::mouseMove(grid, CellCenter(grid, 5));
    QTest::mouseRelease(grid, Qt::LeftButton, {}, CellCenter(grid, 5));

    // Picture 3 came from before picture 17: it ends where 17 stood, 17 moves up one.
    QCOMPARE(PathAt(17), moved);
    QCOMPARE(PathAt(16), target);
    QCOMPARE(PathAt(3), PicturePath(4));
    QCOMPARE(grid->selection().selected(), (std::vector<int>{17}));
    QVERIFY(grid->selection().IsShownSelected(17));
    QVERIFY(doc_->workspace().flags().workspace_modified);
    QCOMPARE(doc_->workspace().pictures().sort_state().key, int{kSortNone});
    QCOMPARE(cleared.count(), 1);
    QCOMPARE(changed.count(), 1);
    QVERIFY(!grid->dragging());

    // Dropping on a selected picture moves nothing; Esc cancels a drag.
    QVERIFY(StartDrag(grid, CellCenter(grid, 5)));
    QTest::mouseMove(grid, CellCenter(grid, 5));
    QTest::mouseRelease(grid, Qt::LeftButton, {}, CellCenter(grid, 5));
    QCOMPARE(PathAt(17), moved);
    QVERIFY(StartDrag(grid, CellCenter(grid, 5)));
    QTest::keyClick(grid, Qt::Key_Escape);
    QVERIFY(!grid->dragging());
    QTest::mouseRelease(grid, Qt::LeftButton, {}, CellCenter(grid, 0));
    QCOMPARE(PathAt(17), moved);
    QCOMPARE(changed.count(), 1);
  }

  void DragHoverOnTheDownArrowStepsToTheLastPage() {
    GalleryGrid* grid = Open(kPictures);
    QVERIFY(grid);
    QVERIFY(StartDrag(grid, CellCenter(grid, 0)));
    PageNavigator* nav = grid->navigator();
    QTest::mouseMove(grid, nav->geometry().topLeft() + Center(nav->model().DownRect()));
    QVERIFY(nav->stepping());
    QTRY_COMPARE(grid->selection().page_start(), 24);
    QTRY_VERIFY(!nav->stepping());  // stops at the last page
    QCOMPARE(grid->selection().selected(), (std::vector<int>{0}));
    QTest::mouseRelease(grid, Qt::LeftButton, {}, CellCenter(grid, 0));
    // Dropped on picture 24: picture 0 ends there.
    QCOMPARE(PathAt(24), PicturePath(0));

    // A click on a page button resets the selection to the page's first picture.
    QTest::mouseClick(nav, Qt::LeftButton, {}, Center(nav->model().PageButtonRect(0)));
    QCOMPARE(grid->selection().page_start(), 0);
    QCOMPARE(grid->selection().selected(), (std::vector<int>{0}));
    test::SaveScreenshot(nav, "page_navigator");
  }

  void ContextMenusRotateRemoveAndSort() {
    GalleryGrid* grid = Open(kPictures);
    QVERIFY(grid);
    auto menu_action = [&](const QString& text) -> QAction* {
      if (!grid->last_menu()) return nullptr;
      for (QAction* a : grid->last_menu()->actions()) {
        if (a->text() == text) return a;
      }
      return nullptr;
    };
    QContextMenuEvent on_picture(QContextMenuEvent::Mouse, CellCenter(grid, 2),
                                 grid->mapToGlobal(CellCenter(grid, 2)));
    QApplication::sendEvent(grid, &on_picture);
    QCOMPARE(grid->current(), 2);
    QVERIFY(menu_action("Deselect Current Image"));
    QVERIFY(!menu_action("Deselect Current Image")->isEnabled());
    test::SaveScreenshot(grid->last_menu(), "gallery_editor_picture_menu");
    menu_action("Rotate Selected Images")->trigger();
    grid->last_menu()->close();
    {
      auto lock = doc_->workspace().pictures().LockList();
      QCOMPARE(int{doc_->workspace().pictures().At(2).rotation_requested}, 1);
    }
    QVERIFY(doc_->workspace().flags().workspace_modified);

    // The last picture of the last page removed: the new last picture is selected.
    grid->ShowPicture(24);
    QContextMenuEvent on_last(QContextMenuEvent::Mouse, CellCenter(grid, 0),
                              grid->mapToGlobal(CellCenter(grid, 0)));
    QApplication::sendEvent(grid, &on_last);
    menu_action("Remove Selected Images")->trigger();
    grid->last_menu()->close();
    QCOMPARE(doc_->workspace().pictures().count(), 24);
    QCOMPARE(grid->current(), 23);
    QCOMPARE(grid->selection().page_start(), 12);
    QCOMPARE(grid->navigator()->model().PageText(), std::string("Page 2/2"));

    // Empty space: reverse the direction, then sort by name.
    QContextMenuEvent on_space(QContextMenuEvent::Mouse, QPoint(4, 4),
                               grid->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(grid, &on_space);
    QVERIFY(menu_action("Table background color"));
    QVERIFY(!menu_action("Background image")->isEnabled());
    test::SaveScreenshot(grid->last_menu(), "gallery_editor_space_menu");
    QSignalSpy sorted(grid, &GalleryGrid::sortStateChanged);
    menu_action("Sort Reverse")->trigger();
    grid->last_menu()->close();
    QApplication::sendEvent(grid, &on_space);
    QVERIFY(menu_action("Sort Reverse")->isChecked());
    menu_action("Sort by name")->trigger();
    grid->last_menu()->close();
    QCOMPARE(sorted.count(), 2);
    QCOMPARE(sorted.last().at(0).toInt(), int{kSortName});
    QCOMPARE(sorted.last().at(1).toBool(), false);
    QCOMPARE(PathAt(0), PicturePath(23));
    QCOMPARE(PathAt(23), PicturePath(0));

    // A double-click on empty space opens the table background colour chooser; its choice
    // becomes the layout's colour.
    QTest::mouseDClick(grid, Qt::LeftButton, {}, QPoint(4, 4));
    ColorChooser* chooser = sheet_->color_picker()->chooser();
    QVERIFY(chooser);
    chooser->setCurrentColor(QColor(0x20, 0x40, 0x80));
    chooser->accept();
    QCOMPARE(doc_->workspace().layout().background_color, 0x804020u);
    QVERIFY(doc_->workspace().LayoutChanged());
  }

  void ColumnsRowsAndGalleryTypes() {
    GalleryGrid* grid = Open(kPictures);
    QVERIFY(grid);
    QSpinBox* columns = sheet_->columns_field();
    columns->setFocus();
    columns->selectAll();
    QTest::keyClicks(columns, "0");
    QCOMPARE(columns->text(), QString("1"));
    columns->selectAll();
    QTest::keyClicks(columns, "25");
    QCOMPARE(columns->text(), QString("10"));
    QCOMPARE(grid->selection().columns(), 10);
    QTest::keyClick(columns, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), grid);
    QCOMPARE(doc_->workspace().layout().columns, 10);
    QVERIFY(doc_->workspace().LayoutChanged());

    // Esc puts back the grid's value into a field left empty.
    columns->setFocus();
    columns->selectAll();
    QTest::keyClick(columns, Qt::Key_Backspace);
    QCOMPARE(columns->text(), QString());
    QTest::keyClick(columns, Qt::Key_Escape);
    QCOMPARE(columns->text(), QString("10"));

    // Changing N re-bases the page and keeps the selected pictures that still fit.
    sheet_->rows_field()->setValue(2);  // N 20
    grid->ShowPicture(21);
    QTest::mouseClick(grid, Qt::LeftButton, Qt::ControlModifier, CellCenter(grid, 2));
    QCOMPARE(grid->selection().selected(), (std::vector<int>{22, 21}));
    columns->setValue(4);  // N 8: page 16 holds 16-23
    QCOMPARE(grid->selection().page_start(), 16);
    QCOMPARE(grid->selection().selected(), (std::vector<int>{22, 21}));

    const char* names[] = {"table", "left_frame", "top_frame", "bottom_frame"};
    for (int type : {1, 2, 3, 0}) {
      emit sheet_->type_list()->combo()->activated(type);
      const GalleryTypeStart start = GalleryTypeStartFor(type);
      QCOMPARE(sheet_->rows(), start.rows);
      QCOMPARE(sheet_->columns(), start.columns);
      QCOMPARE(sheet_->area(), start.area);
      QCOMPARE(doc_->workspace().layout().gallery_type, type);
      grid->ShowPicture(2);
      if (type != 0) QTRY_VERIFY(!grid->large_picture().isNull());
      QTRY_VERIFY(CellsShowTheirPictures(grid));
      test::SaveScreenshot(sheet_.get(), QString("gallery_editor_%1").arg(names[type]));
      if (type == 1) {
        // A double-click in the frame: on the picture the preview, beside it the frame's
        // colour, or its image when one is in use.
        QSignalSpy color(grid, &GalleryGrid::frameColorRequested);
        QSignalSpy image(grid, &GalleryGrid::frameImageRequested);
        const GridRect& frame = grid->geometry().picture_frame;
        const QPoint beside(frame.x + 3, frame.y + 3);
        QVERIFY(!grid->LargePictureTarget().contains(beside));
        QTest::mouseDClick(grid, Qt::LeftButton, {}, beside);
        QCOMPARE(color.count(), 1);
        grid->SetFrameBackground(Qt::white, true, QImage());
        QTest::mouseDClick(grid, Qt::LeftButton, {}, beside);
        QCOMPARE(image.count(), 1);
        grid->SetFrameBackground(Qt::white, false, QImage());
        QTest::mouseDClick(grid, Qt::LeftButton, {}, grid->LargePictureTarget().center());
        QVERIFY(PreviewWindow::Current());
        QCOMPARE(PreviewWindow::Current()->name(), QString("p02.jpg"));
        PreviewWindow::Current()->close();
        // One column: Up/Down and Left/Right both step through the pictures.
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(grid->current(), 3);
        QTest::keyClick(grid, Qt::Key_Right);
        QCOMPARE(grid->current(), 4);
        QCOMPARE(grid->selection().page_start(), 4);
        QTest::keyClick(grid, Qt::Key_Up);
        QCOMPARE(grid->current(), 3);
        QTest::keyClick(grid, Qt::Key_Left);
        QCOMPARE(grid->current(), 2);
        // With two columns the strip widens by 20 %.
        columns->setValue(2);
        QCOMPARE(sheet_->area().width_percent, 40);
      }
    }

    // Disabled, the grid paints greyed.
    sheet_->setEnabled(false);
    test::SaveScreenshot(sheet_.get(), "gallery_editor_disabled");
  }

  void SnapshotAndRestoreTheLayout() {
    GalleryGrid* grid = Open(kPictures);
    QVERIFY(grid);
    QVERIFY(!doc_->workspace().LayoutChanged());
    emit sheet_->type_list()->combo()->activated(2);  // Top frame: 1 x 5
    sheet_->rows_field()->setValue(2);                // the strip grows to 40 %
    QCOMPARE(sheet_->area(), (ThumbnailArea{100, 40}));
    QVERIFY(doc_->workspace().LayoutChanged());
    const GalleryLayout saved = sheet_->Snapshot();
    QVERIFY(!doc_->workspace().LayoutChanged());
    QCOMPARE(saved.rows, 2);
    QCOMPARE(saved.columns, 5);
    QCOMPARE(saved.gallery_type, 2);

    emit sheet_->type_list()->combo()->activated(0);
    QCOMPARE(grid->selection().per_page(), 12);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&saved);
    QVERIFY(sheet_->Restore(std::span<const uint8_t>(bytes, sizeof saved), 5).ok());
    QCOMPARE(sheet_->gallery_type(), 2);
    QCOMPARE(sheet_->rows(), 2);
    QCOMPARE(sheet_->columns(), 5);
    QCOMPARE(sheet_->area(), (ThumbnailArea{100, 40}));
    QCOMPARE(grid->selection().per_page(), 10);
  }

  void AnEmptyGalleryShowsPageZero() {
    GalleryGrid* grid = Open(0);
    QVERIFY(grid);
    QCOMPARE(grid->navigator()->model().PageText(), std::string("Page 0"));
    QCOMPARE(grid->navigator()->model().up_state(), ArrowState::kDisabled);
    QCOMPARE(grid->navigator()->model().down_state(), ArrowState::kDisabled);
    QCOMPARE(grid->current(), -1);
    QTest::keyClick(grid, Qt::Key_End);
    QTest::keyClick(grid, Qt::Key_Delete);
    QCOMPARE(grid->current(), -1);
    emit sheet_->type_list()->combo()->activated(1);
    QVERIFY(grid->large_picture().isNull());
    test::SaveScreenshot(sheet_.get(), "gallery_editor_empty");
  }

  void RendersOfAPageAlreadyLeftAreDropped() {
    GalleryGrid* grid = Open(kPictures);
    QVERIFY(grid);
    for (int i = 0; i < 5; ++i) {
      QTest::keyClick(grid, Qt::Key_PageDown);
      QTest::keyClick(grid, Qt::Key_PageUp);
    }
    QTest::keyClick(grid, Qt::Key_PageDown);
    QTRY_VERIFY(CellsShowTheirPictures(grid));

    // The thread alone: requests of an older generation are never served.
    PictureList& list = doc_->workspace().pictures();
    std::atomic<uint32_t> generation{NextRenderGeneration(0)};
    std::atomic<int> delivered{0};
    std::atomic<int> wrong{0};
    const uint32_t old_generation = generation.load();
    const uint32_t new_generation = NextRenderGeneration(old_generation);
    GridRenderThread thread(list, generation, [&](RenderedCell cell) {
      if ((cell.cell_and_generation & 0x7FFF0000u) != new_generation) ++wrong;
      ++delivered;
    });
    thread.PostNewGeneration(old_generation);
    generation = new_generation;  // the user turned the page before these were served
    for (int n = 0; n < 12; ++n) thread.PostRender(n, n, 40, 30);
    thread.PostNewGeneration(new_generation);
    for (int n = 0; n < 12; ++n) thread.PostRender(12 + n, n, 40, 30);
    QTRY_COMPARE(delivered.load(), 12);
    QCOMPARE(thread.dropped(), 12);
    QCOMPARE(wrong.load(), 0);
    QCOMPARE(NextRenderGeneration(0x7FFF0000u), 0u);
  }

  void PreviewPixelsKeepTheirTopRowOnTop() {
    ImageBuffer preview;
    QVERIFY(preview.Allocate(2, 2));
    preview.RowFromTop(0)[0] = 0xFFFF0000u;  // red top left
    preview.RowFromTop(1)[1] = 0xFF0000FFu;  // blue bottom right
    const QImage image = PreviewToImage(preview.data(), 2, 2);
    QCOMPARE(image.pixel(0, 0), QColor(Qt::red).rgb());
    QCOMPARE(image.pixel(1, 1), QColor(Qt::blue).rgb());
  }

  void PreviewWindowIsReusedFitsTheScreenAndClosesOnEsc() {
    GalleryGrid* grid = Open(kPictures);
    QVERIFY(grid);
    grid->ShowPicture(1);
    QTest::keyClick(grid, Qt::Key_Return);
    PreviewWindow* preview = PreviewWindow::Current();
    QVERIFY(preview);
    QVERIFY(QTest::qWaitForWindowExposed(preview));
    QCOMPARE(preview->windowTitle(), QString("Tamo Preview - p01.jpg (64x48), zoom 100%"));
    QCOMPARE(preview->size(), QSize(64, 48));

    // A second "View Original" reuses the window; rotation turns the picture.
    grid->ShowPicture(2);
    grid->RotateSelected();
    QContextMenuEvent on_picture(QContextMenuEvent::Mouse, CellCenter(grid, 2),
                                 grid->mapToGlobal(CellCenter(grid, 2)));
    QApplication::sendEvent(grid, &on_picture);
    for (QAction* a : grid->last_menu()->actions()) {
      if (a->text() == "View Original") a->trigger();
    }
    grid->last_menu()->close();
    QCOMPARE(PreviewWindow::Current(), preview);
    // The window keeps its height for the next picture: 48 x 64 fits 48 high at 75 %.
    QCOMPARE(preview->windowTitle(), QString("Tamo Preview - p02.jpg (48x64), zoom 75%"));
    QCOMPARE(preview->size(), QSize(36, 48));

    // Larger than the screen: fitted, zoom below 100; a window larger than a small picture
    // shows it at 100 with bars.
    preview->resize(600, 400);
    preview->ShowFile(dir_.filePath("big.jpg").toStdString(), 0);
    QCOMPARE(preview->size(), QSize(533, 400));  // fitted into the screen's width and 400
    QVERIFY(preview->zoom() < 100);
    QVERIFY(preview->windowTitle().startsWith("Tamo Preview - big.jpg (4000x3000), zoom "));
    test::SaveScreenshot(preview, "preview_window");
    preview->resize(600, 400);
    preview->ShowFile(PicturePath(5), 0);
    preview->resize(300, 300);
    QTRY_COMPARE(preview->zoom(), 100);

    // A user drag of the right edge keeps the aspect.
    preview->ShowFile(dir_.filePath("big.jpg").toStdString(), 0);
    const QRect r = preview->SizingRect(ResizeEdge::kRight, QRect(100, 100, 400, 10));
    QCOMPARE(r, QRect(100, 100, 400, 300));
    const QRect tl = preview->SizingRect(ResizeEdge::kTopLeft, QRect(100, 100, 400, 400));
    QCOMPARE(tl.bottomRight(), QRect(100, 100, 400, 400).bottomRight());
    QCOMPARE(tl.size(), QSize(400, 300));

    // A file that cannot be read shows a black 600 x 400 picture.
    preview->ShowFile(dir_.filePath("missing.jpg").toStdString(), 0);
    QCOMPARE(preview->picture().size(), QSize(600, 400));

    // A phone's sideways picture stands upright when the gallery turns pictures, as stored when
    // it does not.
    const std::string phone = dir_.filePath("phone.jpg").toStdString();
    QCOMPARE(std::system(("/usr/bin/convert -size 48x64 gradient:red-blue '" + phone +
                          "' && /usr/bin/exiftool -q -overwrite_original -n -Orientation=6 '" +
                          phone + "'")
                             .c_str()),
             0);
    PhotoOptions upright;
    upright.auto_orient = true;
    preview->ShowFile(phone, 0, upright);
    QCOMPARE(preview->picture().size(), QSize(64, 48));
    preview->ShowFile(phone, 0);
    QCOMPARE(preview->picture().size(), QSize(48, 64));

    QSignalSpy closed(preview, &PreviewWindow::closed);
    QTest::keyClick(preview, Qt::Key_Escape);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!PreviewWindow::Current());
  }
};

}  // namespace tamo

QTEST_MAIN(tamo::GalleryEditorTest)
#include "gallery_editor_test.moc"
