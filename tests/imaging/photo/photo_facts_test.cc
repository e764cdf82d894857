// Reading a JPEG's orientation and colour profile from its markers.
#include "imaging/photo/photo_facts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace tamo {
namespace {

void Marker(std::vector<uint8_t>& jpeg, uint8_t code, const std::string& data) {
  // The length field counts its own two bytes but not 0xFF and the code: "scan" gives 6, stored as
  // 00 06.
  const size_t length = data.size() + 2;
  jpeg.insert(jpeg.end(),
              {0xFF, code, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)});
  jpeg.insert(jpeg.end(), data.begin(), data.end());
}

std::string IccChunk(int seq, int count, const std::string& part) {
  // The explicit 12 keeps the NUL after the name. Number and count follow as one byte each, so the
  // profile part starts at byte 14.
  return std::string("ICC_PROFILE\0", 12) + char(seq) + char(count) + part;
}

std::vector<uint8_t> Jpeg(std::initializer_list<std::string> app2) {
  std::vector<uint8_t> jpeg = {0xFF, 0xD8};
  Marker(jpeg, 0xE0, std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14));
  for (const std::string& a : app2) Marker(jpeg, 0xE2, a);
  Marker(jpeg, 0xDA, "scan");  // nothing after the scan is looked at
  // This chunk is a whole profile by itself, so a reader that went past the scan would return
  // "late" even for Jpeg({}).
  Marker(jpeg, 0xE2, IccChunk(1, 1, "late"));
  return jpeg;
}

std::string ProfileOf(const std::vector<uint8_t>& jpeg) {
  PhotoFacts f = JpegPhotoFacts(jpeg, {false, true});
  return std::string(f.icc.begin(), f.icc.end());
}

TEST(PhotoFactsTest, ProfileChunksJoinInTheirOrderOrNotAtAll) {
  EXPECT_EQ(ProfileOf(Jpeg({IccChunk(1, 1, "whole")})), "whole");
  // Stored as 2, 3, 1, the parts must come out by number, not by place in the file.
  EXPECT_EQ(ProfileOf(Jpeg({IccChunk(2, 3, "B"), IccChunk(3, 3, "C"), IccChunk(1, 3, "A")})),
            "ABC");
  EXPECT_EQ(ProfileOf(Jpeg({IccChunk(1, 3, "A"), IccChunk(3, 3, "C")})), "") << "a chunk missing";
  // Two chunks are present and both say two, so only the repeated number gives the fault away.
  EXPECT_EQ(ProfileOf(Jpeg({IccChunk(1, 2, "A"), IccChunk(1, 2, "A")})), "") << "twice";
  EXPECT_EQ(ProfileOf(Jpeg({IccChunk(1, 2, "A"), IccChunk(2, 3, "B")})), "") << "counts differ";
  // One chunk of one, so the total fits and only the number 0 is out of range.
  EXPECT_EQ(ProfileOf(Jpeg({IccChunk(0, 1, "A")})), "") << "chunks count from 1";
  EXPECT_EQ(ProfileOf(Jpeg({})), "");
  // Colour not asked for: not read.
  EXPECT_TRUE(JpegPhotoFacts(Jpeg({IccChunk(1, 1, "x")}), {true, false}).icc.empty());
  // Cut anywhere, the reader stops at the end.
  std::vector<uint8_t> whole = Jpeg({IccChunk(1, 2, "A"), IccChunk(2, 2, "B")});
  // Starting at 0 covers the empty file, and the later cuts fall inside markers, lengths and
  // chunks. No orientation is stored, so 1 is expected at each length.
  for (size_t n = 0; n < whole.size(); ++n) {
    // A copy of its own, so the bytes after the cut are not there to be read by mistake.
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(n));
    PhotoFacts f = JpegPhotoFacts(cut, {true, true});
    EXPECT_EQ(f.orientation, 1);
  }
}

}  // namespace
}  // namespace tamo
