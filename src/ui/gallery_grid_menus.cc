// The gallery grid's two context menus: over a picture, and over empty space.
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QMenu>

#include "document/picture_list.h"
#include "ui/gallery_grid.h"

namespace tamo {

// A right click during a drag or band opens no menu. Otherwise the point under the pointer chooses
// between the two menus.
void GalleryGrid::contextMenuEvent(QContextMenuEvent* event) {
  if (drag_ != Drag::kIdle) return;
  const int index = PictureAt(event->pos());
  if (index >= 0) {
    // The menu acts on the selection, so an unselected picture is selected first. A click on a
    // selected one keeps a multiple selection whole.
    if (!sel_.IsShownSelected(index)) {
      const int old_page = sel_.page_start();
      const int old_current = sel_.current();
      sel_.SelectOnly(index);
      AfterChange(old_page, old_current);
    }
    ShowPictureMenu(event->globalPos());
  } else {
    ShowSpaceMenu(event->pos(), event->globalPos());
  }
}

void GalleryGrid::ShowPictureMenu(QPoint global) {
  // popup() returns at once, so the menu must outlive this call; it is freed when the next one is
  // built. The QPointer makes the first delete a harmless delete of null.
  delete menu_;
  menu_ = new QMenu(this);
  menu_->setAttribute(Qt::WA_DeleteOnClose, false);
  menu_->addAction("View Original", this, [this] { OpenPreview(); });
  menu_->addAction("Rotate Selected Images", this, [this] { RotateSelected(); });
  menu_->addAction("Remove Selected Images", this, [this] { DeleteSelected(); });
  QAction* deselect = menu_->addAction("Deselect Current Image", this, [this] {
    const int old_current = sel_.current();
    sel_.DeselectCurrent();
    AfterChange(sel_.page_start(), old_current);
  });
  // Needs at least two selected pictures, so this entry cannot empty the selection.
  deselect->setEnabled(sel_.selected().size() > 1);
  menu_->addSeparator();
  menu_->addAction("Change Thumbnail Effects", this, [this] { emit openThumbnailSheet(); });
  menu_->addAction("Change Image Settings", this, [this] { emit openImageSheet(); });
  menu_->popup(global);
}

void GalleryGrid::ShowSpaceMenu(QPoint pos, QPoint global) {
  delete menu_;
  menu_ = new QMenu(this);
  menu_->addAction("Deselect all", this, [this] { SelectNone(); });
  menu_->addAction("Select all", this, [this] { SelectAll(); });
  menu_->addSeparator();
  QAction* image =
      menu_->addAction("Background image", this, [this] { emit frameImageRequested(); });
  image->setEnabled(gallery_type_ != 0);
  // Fixed when the menu opens, so the label and the signal sent later agree.
  const bool frame = InPictureFrame(pos);
  menu_->addAction(frame ? "Frame background color" : "Table background color", this,
                   [this, frame] {
                     if (frame) {
                       emit frameColorRequested();
                     } else {
                       emit tableColorRequested();
                     }
                   });
  menu_->addSeparator();
  const SortState state = list_.sort_state();
  // An action group is exclusive by default, so one key at most is marked; it belongs to the menu
  // and goes with it.
  auto* keys = new QActionGroup(menu_);
  const char* names[] = {"Sort by name", "Sort by path", "Sort by date", "Sort by size"};
  for (int key = kSortName; key <= kSortSize; ++key) {
    // The names are indexed from kSortName as 1, so the sort keys must stay consecutive and in
    // this order. The direction is read when the entry is chosen, not when the menu is built.
    QAction* a = menu_->addAction(names[key - 1], this,
                                  [this, key] { Sort(key, list_.sort_state().forward); });
    a->setCheckable(true);
    a->setChecked(state.key == key);
    keys->addAction(a);
  }
  menu_->addSeparator();
  auto* directions = new QActionGroup(menu_);
  for (bool forward : {true, false}) {
    QAction* a = menu_->addAction(forward ? "Sort Forward" : "Sort Reverse", this, [this, forward] {
      const SortState now = list_.sort_state();
      // Choosing the direction already in force does not sort again.
      if (now.forward == forward) return;
      if (now.key != kSortNone) {
        Sort(now.key, forward);
      } else {
        // Without a sort key there is nothing to sort by, so only the direction is stored; the
        // next sort by a key picks it up.
        list_.SetSortState({now.key, forward});
        emit sortStateChanged(now.key, forward);
      }
    });
    a->setCheckable(true);
    a->setChecked(state.forward == forward);
    directions->addAction(a);
  }
  menu_->popup(global);
}

}  // namespace tamo
