#include "document/block_move.h"

#include <algorithm>

namespace tamo {

BlockMovePlan PlanBlockMove(int count, std::span<const int> selected, DropPoint drop) {
  BlockMovePlan plan;
  std::vector<int> block;
  for (int i : selected) {
    if (i >= 0 && i < count) block.push_back(i);
  }
  std::sort(block.begin(), block.end());
  block.erase(std::unique(block.begin(), block.end()), block.end());
  if (block.empty() || count <= 0) return plan;
  const int limit = drop.on_picture ? count - 1 : count;
  const int at = std::clamp(drop.index, 0, limit);
  if (drop.on_picture && std::binary_search(block.begin(), block.end(), at)) return plan;

  const int before =
      static_cast<int>(std::lower_bound(block.begin(), block.end(), at) - block.begin());
  std::vector<int> rest;
  rest.reserve(static_cast<size_t>(count) - block.size());
  for (int i = 0, b = 0; i < count; ++i) {
    if (b < static_cast<int>(block.size()) && block[static_cast<size_t>(b)] == i) {
      ++b;
    } else {
      rest.push_back(i);
    }
  }
  // Where the block goes among the others: into the gap as it is; on a picture, behind it when
  // some of the block came from before it (they end where it stood), else in front of it.
  int insert = at - before;
  if (drop.on_picture && before > 0) ++insert;
  plan.order.reserve(static_cast<size_t>(count));
  plan.order.insert(plan.order.end(), rest.begin(), rest.begin() + insert);
  plan.order.insert(plan.order.end(), block.begin(), block.end());
  plan.order.insert(plan.order.end(), rest.begin() + insert, rest.end());
  plan.block_start = insert;
  plan.block_size = static_cast<int>(block.size());
  bool changed = false;
  for (int i = 0; i < count; ++i) changed = changed || plan.order[static_cast<size_t>(i)] != i;
  if (!changed) plan.order.clear();
  return plan;
}

}  // namespace tamo
