// Where dropped pictures land, the block move's arithmetic and the move in a real list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/block_move.h"
#include "document/change_flags.h"
#include "document/picture_list.h"
#include "ui/rules/drop_target.h"

namespace tamo {
namespace {

using Order = std::vector<int>;

TEST(GalleryDrop, DropPointOnAPictureInAGapPastARowAndBelowThePictures) {
  // Cells at x 10 + 180 k (165 wide), y 10 + 195 i (180 high).
  const GridGeometry g = ComputeGridGeometry(800, 600, 3, 4, {100, 100}, true, 0);
  struct Case {
    const char* name;
    int x, y, page_start, count;
    bool on_picture;
    int index;
  };
  // Point (200, 250) lies in row 1, column 1, so with four columns the index is 4 + 1 = 5. At x
  // 360 it is past that cell's right edge of 355, which means the gap before picture 6. A gap
  // below a row counts as the picture above it: row 0 ends at y 190, and y 195 still gives picture
  // 1.
  const Case cases[] = {
      {"on a picture", 200, 250, 0, 25, true, 5},
      {"in the gap between two", 360, 250, 0, 25, false, 6},
      {"gap behind the row's last", 10 + 3 * 180 + 170, 250, 0, 25, false, 8},
      {"past the row", 760, 250, 0, 25, false, 8},
      {"left of the row", 5, 250, 0, 25, false, 4},
      {"in the gap below a row", 200, 10 + 185, 0, 25, true, 1},
      {"below the strip", 200, 595, 0, 25, true, 9},
      {"empty cell of a short row", 200, 20, 24, 25, false, 25},
      {"below the pictures", 200, 250, 24, 25, false, 25},
      {"a short last row", 560, 250, 12, 19, false, 19},
  };
  for (const Case& c : cases) {
    const auto p = DropPointAt(g, c.x, c.y, c.page_start, c.count);
    ASSERT_TRUE(p.has_value()) << c.name;
    EXPECT_EQ(p->on_picture, c.on_picture) << c.name;
    EXPECT_EQ(p->index, c.index) << c.name;
  }
  EXPECT_FALSE(DropPointAt(g, 200, 250, 0, 0).has_value());

  // The picture frame of a frame type takes no drops; its strip does.
  const GridGeometry left = ComputeGridGeometry(800, 600, 4, 1, {20, 100}, true, 1);
  // The strip takes 20 percent of the 800 pixels, about 160, so x 400 lies in the frame and x 50
  // in the strip.
  EXPECT_FALSE(DropPointAt(left, 400, 300, 0, 10).has_value());
  EXPECT_TRUE(DropPointAt(left, 50, 300, 0, 10).has_value());
}

// order[k] is the old index of the picture that ends up at position k, and block_start is the new
// position of the first moved one. The moved pictures keep their list order whatever order they
// were selected in: {6, 5} lands as 5, 6. Repeated and out-of-range indices are ignored. An empty
// order means that nothing moves.
TEST(GalleryDrop, BlockMovePlans) {
  struct Case {
    const char* name;
    int count;
    Order selected;
    DropPoint drop;
    Order order;
    int block_start;
  };
  const Case cases[] = {
      // Three pictures of pages 1 and 2 (N 12) dropped on picture 5: the one from before ends
      // at 5, the two from after follow it.
      {"from pages 1 and 2 onto page 1",
       25,
       {3, 13, 15},
       {true, 5},
       {0, 1, 2, 4, 5, 3, 13, 15, 6, 7, 8, 9, 10, 11, 12, 14, 16, 17, 18, 19, 20, 21, 22, 23, 24},
       5},
      {"from after start at the drop picture", 8, {6, 5}, {true, 2}, {0, 1, 5, 6, 2, 3, 4, 7}, 2},
      {"from before end at it", 6, {0, 1}, {true, 4}, {2, 3, 4, 0, 1, 5}, 3},
      {"into a gap", 5, {0}, {false, 3}, {1, 2, 0, 3, 4}, 2},
      {"into the gap at the end", 5, {1}, {false, 5}, {0, 2, 3, 4, 1}, 4},
      {"past the end counts as the last", 5, {1}, {true, 9}, {0, 2, 3, 4, 1}, 4},
      {"repeated and stray indices", 5, {3, 3, 40, -1}, {true, 0}, {3, 0, 1, 2, 4}, 0},
  };
  for (const Case& c : cases) {
    const BlockMovePlan plan = PlanBlockMove(c.count, c.selected, c.drop);
    EXPECT_EQ(plan.order, c.order) << c.name;
    EXPECT_EQ(plan.block_start, c.block_start) << c.name;
  }
  // Nothing moves: a drop on a selected picture, a gap beside the block, no selection.
  EXPECT_TRUE(PlanBlockMove(5, Order{1, 2}, {true, 2}).order.empty());
  EXPECT_TRUE(PlanBlockMove(5, Order{1, 2}, {false, 3}).order.empty());
  EXPECT_TRUE(PlanBlockMove(5, Order{}, {true, 0}).order.empty());
}

TEST(GalleryDrop, MovePicturesReordersTheEntriesThemselvesAndClearsTheSortKey) {
  NotificationSink sink;
  ChangeFlags flags;
  // Starts as false so that the check after the move shows the move set it.
  flags.full_rebuild_needed[0] = false;
  PictureList list(&sink, &flags);
  for (int i = 0; i < 6; ++i) {
    WorkspacePicture p;
    p.path = "/p/" + std::to_string(i) + ".jpg";
    ASSERT_EQ(list.AddPictureFromWorkspace(std::move(p)), kPictureAdded);
  }
  std::vector<PictureEntry*> before = list.EntryPointers();
  list.SetSortState({kSortName, true});
  // Empties the queue of what the setup posted, so that the sort notification found later comes
  // from the move.
  while (sink.TryPop()) {
  }

  const Order selected{4, 1};
  const BlockMovePlan plan = list.MovePictures(selected, {true, 2});
  // Picture 1 comes from before the drop picture 2 and ends at its position; picture 4 comes from
  // after and follows it. The block therefore starts at 2.
  EXPECT_EQ(plan.order, (Order{0, 2, 1, 4, 3, 5}));
  EXPECT_EQ(plan.block_start, 2);
  std::vector<PictureEntry*> after = list.EntryPointers();
  for (size_t i = 0; i < after.size(); ++i) {
    // Comparing pointers shows that the entries themselves changed places and were not copied into
    // one another.
    EXPECT_EQ(after[i], before[static_cast<size_t>(plan.order[i])]) << i;
  }
  EXPECT_EQ(list.At(2).source_path, "/p/1.jpg");
  EXPECT_TRUE(flags.workspace_modified);
  EXPECT_TRUE(flags.full_rebuild_needed[0]);
  EXPECT_EQ(list.sort_state().key, kSortNone);
  bool cleared = false;
  while (auto n = sink.TryPop()) cleared = cleared || n->kind == NotificationKind::kSortKeyCleared;
  EXPECT_TRUE(cleared);

  // A drop that moves nothing leaves the workspace as it was.
  flags.workspace_modified = false;
  // Picture 2 is dropped on itself, so the plan is empty and the flag cleared above has to stay
  // false.
  EXPECT_TRUE(list.MovePictures(Order{2}, {true, 2}).order.empty());
  EXPECT_FALSE(flags.workspace_modified);
}

}  // namespace
}  // namespace tamo
