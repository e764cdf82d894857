/*
 * Shows one page of the picture list as cells, or a large view of the current picture for the
 * other gallery types, and carries out the editing commands. Methods that may move the selection
 * note the old page and current picture, change sel_, and let AfterChange redraw and emit what
 * differs. Cell images and the large picture are made by two threads whose results come back as
 * queued calls. A generation number for cells and a request number for the large picture reject
 * results that arrive too late. The list is read under its lock when picture data is copied.
 */
#include "ui/gallery_grid.h"

#include <QKeyEvent>
#include <QMenu>
#include <algorithm>

#include "document/storage/gallery_document.h"
#include "ui/grid_render_thread.h"
#include "ui/large_picture_thread.h"
#include "ui/page_navigator.h"
#include "ui/preview_window.h"
#include "ui/rules/page_navigator_model.h"

namespace tamo {

namespace {

// The part of the path after its last separator.
QString FileNameOf(const std::string& path) {
  // Both separators count, so "a\b/c.jpg" gives "c.jpg"; a path that ends in a separator gives an
  // empty name.
  const size_t cut = path.find_last_of("/\\");
  return QString::fromStdString(cut == std::string::npos ? path : path.substr(cut + 1));
}

}  // namespace

GalleryGrid::GalleryGrid(GalleryDocument& doc, QWidget* parent)
    : QWidget(parent),
      doc_(doc),
      list_(doc.workspace().pictures()),
      table_color_(doc.workspace().layout().background_color) {
  setWindowTitle("Gallery editor");
  setAccessibleName("Gallery editor");
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  navigator_ = new PageNavigator(this);
  connect(navigator_, &PageNavigator::pageChosen, this,
          [this](int page_start, bool reset) { ShowNavigatorPage(page_start, reset); });
  // The finished cell is moved into a queued call, so cells_ is changed on the widget's own thread
  // and not inside the callback.
  render_ = std::make_unique<GridRenderThread>(list_, generation_, [this](RenderedCell cell) {
    QMetaObject::invokeMethod(
        this, [this, c = std::move(cell)]() mutable { AcceptRendered(std::move(c)); },
        Qt::QueuedConnection);
  });
  large_thread_ = std::make_unique<LargePictureThread>([this](QImage image, int request) {
    QMetaObject::invokeMethod(
        this,
        [this, i = std::move(image), request]() mutable { AcceptLarge(std::move(i), request); },
        Qt::QueuedConnection);
  });
  // Three rows of four columns serve until SetGrid is called.
  sel_.SetLayout(3, 4);
  sel_.SetCount(list_.count());
  // Last, because it uses the navigator, the render thread and the selection's count.
  Relayout();
}

GalleryGrid::~GalleryGrid() {
  // The threads end before the widget: nothing they post can reach a half-destroyed grid.
  render_->Stop();
  large_thread_->Stop();
  HideDragWindows();
}

QRect GalleryGrid::GridArea() const {
  return QRect(0, 0, std::max(width() - kNavigatorStrip, 0), height());
}

void GalleryGrid::SetGrid(int rows, int columns, int gallery_type, ThumbnailArea area) {
  // Read before SetLayout, which may move the page; AfterChange needs the values from before the
  // change.
  const int old_page = sel_.page_start();
  const int old_current = sel_.current();
  gallery_type_ = gallery_type;
  area_ = area;
  sel_.SetLayout(rows, columns);
  // The table type has no large view, so its image is dropped here; the other types ask for a new
  // one below, since the frame may have a new size.
  if (gallery_type_ == kGalleryTable) large_ = QImage();
  Relayout();
  AfterChange(old_page, old_current);
  if (gallery_type_ != kGalleryTable) RequestLarge();
}

void GalleryGrid::SetTableColor(uint32_t color) {
  table_color_ = color;
  update();
}

void GalleryGrid::SetFrameBackground(QColor color, bool use_image, QImage image) {
  frame_color_ = color;
  use_frame_image_ = use_image;
  frame_image_ = std::move(image);
  update();
}

void GalleryGrid::SetFrames(bool frames) {
  frames_ = frames;
  Relayout();
}

void GalleryGrid::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Relayout();
}

// Every change of size, counts or frames passes here. It ends in RedrawAll, so the cell images are
// rendered again at their new size.
void GalleryGrid::Relayout() {
  geom_ = ComputeGridGeometry(std::max(width(), 1), std::max(height(), 1), sel_.rows(),
                              sel_.columns(), area_, frames_, gallery_type_);
  navigator_->setGeometry(width() - kNavigatorStrip + 3, 3, kNavigatorWidth,
                          std::max(height() - 6, 1));
  navigator_->Relayout(sel_.per_page(), sel_.page_start(), sel_.count());
  RedrawAll();
}

void GalleryGrid::RedrawAll() {
  // The new generation is stored before the cells are cleared and new work is posted. Results
  // still on their way for the old page then fail the test in AcceptRendered and cannot land in a
  // new cell.
  const uint32_t generation = NextRenderGeneration(generation_.load());
  generation_.store(generation);
  cells_.assign(static_cast<size_t>(sel_.per_page()), Cell{});
  render_->PostNewGeneration(generation);
  const double dpr = devicePixelRatioF();
  std::vector<std::pair<int, QSize>> requests;
  {
    auto lock = list_.LockList();
    // The last page may be short: with 30 pictures, 12 per page and a start of 24, cells 0 to 5
    // are filled and the other six stay as default cells.
    const int end = std::min(sel_.page_start() + sel_.per_page(), list_.count());
    for (int i = sel_.page_start(); i < end; ++i) {
      const int n = i - sel_.page_start();
      const PictureEntry& e = list_.At(i);
      Cell& c = cells_[static_cast<size_t>(n)];
      c.picture = i;
      c.name = FileNameOf(e.source_path);
      c.preview_width = e.preview_width;
      c.preview_height = e.preview_height;
      const GridRect t = geom_.Thumbnail(n, e.preview_width, e.preview_height);
      // Images are rendered in device pixels: a thumbnail 120 wide at a ratio of 1.5 is asked for
      // at 180. The minimum of 1 avoids empty images.
      requests.emplace_back(n, QSize(std::max(1, static_cast<int>(t.width * dpr)),
                                     std::max(1, static_cast<int>(t.height * dpr))));
    }
  }
  // Posted after the block above has released the list's lock.
  for (const auto& [n, size] : requests) {
    render_->PostRender(sel_.page_start() + n, n, size.width(), size.height());
  }
  update();
}

void GalleryGrid::AcceptRendered(RenderedCell rendered) {
  // The upper bits hold the generation and the lower 16 the cell: 0x00050003 is generation
  // 0x00050000, cell 3.
  const uint32_t generation = rendered.cell_and_generation & 0x7FFF0000u;
  const int cell = static_cast<int>(rendered.cell_and_generation & 0xFFFFu);
  if (generation != generation_.load()) return;
  if (cell < 0 || cell >= static_cast<int>(cells_.size())) return;
  Cell& c = cells_[static_cast<size_t>(cell)];
  if (c.picture < 0) return;
  c.image = std::move(rendered.image);
  // Makes an image of 180 pixels at a ratio of 1.5 draw 120 logical pixels wide.
  c.image.setDevicePixelRatio(devicePixelRatioF());
  const GridRect r = geom_.Cell(cell);
  update(QRect(r.x, r.y, r.width, r.height).adjusted(-3, -3, 3, 3));
}

void GalleryGrid::PictureUpdated(int index) {
  // Picture 30 on a page that starts at 24 is cell 6. Pictures of other pages are ignored;
  // RedrawAll reads their data when their page is shown.
  const int n = index - sel_.page_start();
  if (n < 0 || n >= static_cast<int>(cells_.size())) return;
  int pw = 0, ph = 0;
  {
    auto lock = list_.LockList();
    // cells_ covers a whole page even when the list ends earlier, so a valid cell number does not
    // prove that the picture exists.
    if (index >= list_.count()) return;
    pw = list_.At(index).preview_width;
    ph = list_.At(index).preview_height;
  }
  Cell& c = cells_[static_cast<size_t>(n)];
  c.picture = index;
  c.preview_width = pw;
  c.preview_height = ph;
  const GridRect t = geom_.Thumbnail(n, pw, ph);
  const double dpr = devicePixelRatioF();
  // No new generation is started, so the images of the other cells stay valid.
  render_->PostRender(index, n, std::max(1, static_cast<int>(t.width * dpr)),
                      std::max(1, static_cast<int>(t.height * dpr)));
  if (index == sel_.current() && gallery_type_ != kGalleryTable) RequestLarge();
}

void GalleryGrid::Refresh() {
  const int old_page = sel_.page_start();
  const int old_current = sel_.current();
  // The selection must know the new count before the navigator and RedrawAll use its page.
  sel_.SetCount(list_.count());
  navigator_->Relayout(sel_.per_page(), sel_.page_start(), sel_.count());
  RedrawAll();
  AfterChange(old_page, old_current);
}

// Expects the page and current picture from before the change. A new page reloads its cells and
// moves the navigator; otherwise a repaint is enough. currentPictureChanged is sent only when the
// index differs.
void GalleryGrid::AfterChange(int old_page, int old_current) {
  if (sel_.page_start() != old_page) {
    RedrawAll();
    navigator_->FollowPageStart(sel_.page_start());
  } else {
    update();
  }
  emit viewChanged(sel_.page_start(), sel_.page_end() - 1, sel_.current());
  if (sel_.current() != old_current) {
    emit currentPictureChanged(sel_.current());
    if (gallery_type_ != kGalleryTable) RequestLarge();
  }
}

void GalleryGrid::RequestLarge() {
  const int index = sel_.current();
  std::string path;
  int turns = 0;
  {
    auto lock = list_.LockList();
    if (index >= 0 && index < list_.count()) {
      path = list_.At(index).source_path;
      turns = list_.At(index).rotation_requested;
    }
  }
  // Without a current picture the old image goes at once; otherwise it stays until its successor
  // arrives. The request is made in both cases, so that large_request_ is replaced.
  if (path.empty()) large_ = QImage();
  const QRect frame = LargePictureRect();
  const double dpr = devicePixelRatioF();
  large_request_ =
      large_thread_->Request(std::move(path), turns, static_cast<int>(frame.width() * dpr),
                             static_cast<int>(frame.height() * dpr), PhotoOptionsOf(doc_));
  update();
}

void GalleryGrid::AcceptLarge(QImage image, int request) {
  // Only the answer to the latest request counts; an earlier picture that finishes late is
  // dropped.
  if (request != large_request_) return;
  large_ = std::move(image);
  update(LargePictureRect().adjusted(-2, -2, 2, 2));
}

QRect GalleryGrid::LargePictureRect() const {
  const GridRect& f = geom_.picture_frame;
  return QRect(f.x, f.y, f.width, f.height);
}

QRect GalleryGrid::LargePictureTarget() const {
  const QRect frame = LargePictureRect();
  if (large_.isNull() || frame.width() <= 0 || frame.height() <= 0) return {};
  // Scaled to fit the frame, enlarged too: the frame shows the picture as its page will.
  const double scale = std::min(static_cast<double>(frame.width()) / large_.width(),
                                static_cast<double>(frame.height()) / large_.height());
  // A picture of 800 x 400 in a frame of 400 x 300 gets the smaller scale, 0.5, and becomes 400 x
  // 200, centred with 50 pixels above and below.
  const int w = std::max(1, static_cast<int>(large_.width() * scale));
  const int h = std::max(1, static_cast<int>(large_.height() * scale));
  return QRect(frame.x() + (frame.width() - w) / 2, frame.y() + (frame.height() - h) / 2, w, h);
}

void GalleryGrid::ShowNavigatorPage(int page_start, bool reset_selection) {
  const int old_page = sel_.page_start();
  const int old_current = sel_.current();
  sel_.ShowPage(page_start);
  if (reset_selection) sel_.SelectFirstOfPage();
  // Like AfterChange, but without FollowPageStart: the navigator itself chose this page.
  if (sel_.page_start() != old_page) {
    RedrawAll();
  } else {
    update();
  }
  emit viewChanged(sel_.page_start(), sel_.page_end() - 1, sel_.current());
  if (sel_.current() != old_current) {
    emit currentPictureChanged(sel_.current());
    if (gallery_type_ != kGalleryTable) RequestLarge();
  }
}

void GalleryGrid::ShowPicture(int index) {
  const int old_page = sel_.page_start();
  const int old_current = sel_.current();
  sel_.ShowPicture(index);
  AfterChange(old_page, old_current);
}

void GalleryGrid::SelectAll() {
  const int old_current = sel_.current();
  sel_.SelectAllOfPage();
  // The page is read after the selection, so AfterChange sees no page change and only repaints.
  AfterChange(sel_.page_start(), old_current);
}

void GalleryGrid::SelectNone() {
  sel_.DeselectAll();
  update();
}

void GalleryGrid::DeleteSelected() {
  // A selection made on another page is not deleted while it is out of sight.
  if (sel_.selected().empty() || sel_.selection_page() != sel_.page_start()) return;
  // A copy, because the selection changes below. With 10 pictures, deleting 3 and 5 selects 3
  // afterwards; deleting 9 selects 8, the new last one.
  const std::vector<int> doomed = sel_.selected();
  const int first = *std::min_element(doomed.begin(), doomed.end());
  const int old_page = sel_.page_start();
  const int old_current = sel_.current();
  list_.RemovePictures(0, doomed);
  sel_.SetCount(list_.count());
  // The picture that moved into the first gap (or the new last one) takes over.
  if (list_.count() > 0) sel_.SelectOnly(std::min(first, list_.count() - 1));
  navigator_->Relayout(sel_.per_page(), sel_.page_start(), sel_.count());
  RedrawAll();
  AfterChange(old_page, old_current);
  // The index can stay the same while another picture has moved into it. AfterChange is silent
  // then, so the signal is sent here.
  if (sel_.current() == old_current) emit currentPictureChanged(sel_.current());
  emit workspaceChanged();
  emit sortMarksCleared();
}

void GalleryGrid::RotateSelected() {
  if (sel_.selected().empty()) return;
  list_.RotatePictures(0, sel_.selected());
  emit workspaceChanged();
  if (gallery_type_ != kGalleryTable) RequestLarge();
}

void GalleryGrid::OpenPreview() {
  const int index = sel_.current();
  std::string path;
  int turns = 0;
  {
    auto lock = list_.LockList();
    if (index < 0 || index >= list_.count()) return;
    // Path and turns are copied under the lock, so the preview opens without holding it.
    path = list_.At(index).source_path;
    turns = list_.At(index).rotation_requested;
  }
  PreviewWindow* preview = PreviewWindow::Open(600, 400);
  preview->ShowFile(path, turns, PhotoOptionsOf(doc_));
}

void GalleryGrid::Sort(int key, bool forward) {
  list_.SortPictures(key, forward);
  list_.SetSortState({key, forward});
  emit sortStateChanged(key, forward);
  // The cells hold copies of names and sizes, so the page must be read again in the new order.
  Refresh();
}

QImage GalleryGrid::CellImage(int cell) const {
  // Gives a null image for a cell number outside the page.
  if (cell < 0 || cell >= static_cast<int>(cells_.size())) return {};
  return cells_[static_cast<size_t>(cell)].image;
}

int GalleryGrid::CellPicture(int cell) const {
  if (cell < 0 || cell >= static_cast<int>(cells_.size())) return -1;
  return cells_[static_cast<size_t>(cell)].picture;
}

void GalleryGrid::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) {
    // Qt keeps an explicitly disabled child disabled when its parent is enabled again, so the
    // navigator must be switched in both directions.
    navigator_->setEnabled(isEnabled());
    update();
  }
}

}  // namespace tamo
