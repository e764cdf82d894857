// PictureList::MovePictures: the drag and drop of the gallery editor, applied to the entry
// pointers under the list lock so that the loader, which finds its picture again by pointer,
// never stores a result into another picture.
#include "document/block_move.h"
#include "document/picture_list.h"

namespace tamo {

BlockMovePlan PictureList::MovePictures(std::span<const int> selected, DropPoint drop) {
  BlockMovePlan plan;
  {
    ListLock lock(mutex_);
    plan = PlanBlockMove(static_cast<int>(entries_.size()), selected, drop);
    if (plan.order.empty()) return plan;
    std::vector<std::unique_ptr<PictureEntry>> moved;
    moved.reserve(entries_.size());
    for (int i : plan.order) moved.push_back(std::move(entries_[static_cast<size_t>(i)]));
    entries_ = std::move(moved);
  }
  flags_->workspace_modified = true;
  flags_->SetFullRebuildNeeded();
  ClearSortKey();
  return plan;
}

}  // namespace tamo
