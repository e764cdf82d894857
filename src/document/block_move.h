// The reordering of a drag and drop in the gallery editor: the selected pictures keep their
// relative order and become one block at the drop point, the others close the gaps. A drop on
// a picture puts pictures that came from before it at its place (ending there) and those from
// after it just behind them; a drop into a gap puts the block into that gap. Pure arithmetic on
// indices; PictureList::MovePictures applies it under the list lock. Any thread.
#pragma once

#include <span>
#include <vector>

namespace tamo {

struct DropPoint {
  bool on_picture = true;  // false: the gap before `index` (index may equal the count)
  int index = 0;
};

struct BlockMovePlan {
  std::vector<int> order;  // old indices in their new order; empty: nothing moves
  int block_start = 0;     // the block's first new index
  int block_size = 0;
};

// Requires nothing of `selected` (out-of-range and repeated indices are ignored). A drop on a
// selected picture, an empty selection or a move that changes nothing gives an empty plan.
BlockMovePlan PlanBlockMove(int count, std::span<const int> selected, DropPoint drop);

}  // namespace tamo
