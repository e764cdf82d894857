/*
 * Checks the overlay records themselves: the byte layout that OverlayList writes and reads, its
 * two change tests, and the arithmetic that places a part on a picture. Write gives 8 header bytes
 * followed by 356 bytes per object, and Read takes that form back and reports how many bytes it
 * used. Saved state and build state are separate baselines, set by MarkSaved and, per slot, by
 * RememberOverlaysForBuild.
 */
#include "imaging/overlay/overlay_object.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tamo {
namespace {

TEST(OverlayObjectTest, DefaultsAndStoredFormRoundTrip) {
  OverlayObject text = DefaultTextOverlay();
  ASSERT_TRUE(SetOverlayText(text, "%tamoImageName%"));
  OverlayObject image = DefaultImageOverlay();
  ASSERT_TRUE(SetOverlayText(image, "/logos/logo.png"));
  OverlayList list;
  list.objects() = {text, image};
  list.set_selected(1);
  std::vector<uint8_t> bytes = list.Write();
  ASSERT_EQ(bytes.size(), 8u + 2 * 356);
  // Each position is the 8-byte header plus an offset inside the record: anchor at 337, vertical
  // offset at 340, font at 260 with its face name 28 bytes further. Moving a field would make
  // stored workspace files read wrongly.
  EXPECT_EQ(bytes[8 + 337], 8) << "text anchor Bottom-Center";
  int16_t oy;
  std::memcpy(&oy, bytes.data() + 8 + 340, 2);
  EXPECT_EQ(oy, -10);
  int32_t height;
  std::memcpy(&height, bytes.data() + 8 + 260, 4);
  EXPECT_EQ(height, -19);
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + 8 + 260 + 28), "Arial");
  EXPECT_EQ(bytes[8 + 356], 2) << "second record is the image";

  bytes.push_back(0xAB);  // whatever follows in the workspace file
  OverlayList back;
  std::optional<size_t> used = back.Read(bytes);
  ASSERT_TRUE(used.has_value());
  EXPECT_EQ(*used, 8u + 2 * 356);
  EXPECT_EQ(back.selected(), 1);
  ASSERT_EQ(back.objects().size(), 2u);
  EXPECT_EQ(OverlayText(back.objects()[1]), "/logos/logo.png");
  EXPECT_FALSE(back.OverlaysModified());
}

TEST(OverlayObjectTest, DamagedStreamsAreRefused) {
  OverlayList list;
  list.objects() = {DefaultTextOverlay()};
  std::vector<uint8_t> bytes = list.Write();
  OverlayList target;
  target.objects() = {DefaultImageOverlay()};
  EXPECT_FALSE(target.Read(std::span(bytes).first(bytes.size() - 1)));
  // The count bytes 01 00 00 00 become FF 00 00 7F, a number that no 364-byte stream can back with
  // records.
  bytes[0] = 0xFF;  // count -1 .. huge
  bytes[3] = 0x7F;
  EXPECT_FALSE(target.Read(bytes));
  EXPECT_EQ(target.objects().size(), 1u) << "a refused stream leaves the list alone";
  // A text without its terminator is cut at the record's end.
  OverlayObject o = DefaultTextOverlay();
  std::memset(o.text, 'x', sizeof o.text);
  list.objects() = {o};
  ASSERT_TRUE(target.Read(list.Write()));
  EXPECT_EQ(OverlayText(target.objects()[0]).size(), 255u);
}

TEST(OverlayObjectTest, ChangeTestsIgnoreTheLinkFields) {
  OverlayList list;
  list.objects() = {DefaultTextOverlay()};
  list.MarkSaved();
  list.RememberOverlaysForBuild(0);
  list.objects()[0].link_next = 1234;
  EXPECT_FALSE(list.OverlaysModified());
  EXPECT_FALSE(list.OverlaysChangedSinceBuild(0));
  EXPECT_TRUE(list.OverlaysChangedSinceBuild(1)) << "slot never remembered";
  list.objects()[0].opacity = 50;
  EXPECT_TRUE(list.OverlaysModified());
  EXPECT_TRUE(list.OverlaysChangedSinceBuild(0));
  list.objects().push_back(DefaultImageOverlay());
  list.MarkSaved();
  EXPECT_FALSE(list.OverlaysModified());
}

TEST(OverlayObjectTest, AnchorsAndOffsets) {
  // Picture 480 x 360, part 100 x 21.
  struct Case {
    int anchor, ox, oy, x, y;
  } cases[] = {
      {1, 0, 0, 0, 0},       {2, 0, 0, 190, 0},   {3, 0, 0, 380, 0},    {4, 0, 0, 0, 169},
      {5, 0, 0, 190, 169},   {6, 0, 0, 380, 169}, {7, 0, 0, 0, 339},    {8, 0, -10, 190, 329},
      {9, -5, -5, 375, 334}, {1, 2, 2, 2, 2},     {5, -3, 4, 187, 173},
  };
  // Anchors run in rows of three from the top left, and offsets are added last: anchor 9 gives 480
  // - 100 - 5 = 375 and 360 - 21 - 5 = 334, while anchor 5 gives (360 - 21) / 2 = 169 before its
  // offset of 4.
  for (const Case& c : cases) {
    int x, y;
    AnchorPosition(c.anchor, 480, 360, 100, 21, c.ox, c.oy, &x, &y);
    EXPECT_EQ(x, c.x) << "anchor " << c.anchor << " " << kAnchorLabels[c.anchor - 1];
    EXPECT_EQ(y, c.y) << "anchor " << c.anchor;
  }
  // Centring truncates toward zero when the part is larger than the picture.
  int x, y;
  // (10 - 13) / 2 is -1 in integer division, where a right shift would give -2.
  AnchorPosition(5, 10, 10, 13, 13, 0, 0, &x, &y);
  EXPECT_EQ(x, -1);
  EXPECT_EQ(y, -1);
}

}  // namespace
}  // namespace tamo
