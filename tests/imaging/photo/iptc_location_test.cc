// The IPTC location remover on hand-made Photoshop resource blocks: what goes, what stays byte
// for byte, and the blocks it must refuse. (Builds check exiftool's view in the generator's
// photo tests.)
#include "imaging/photo/iptc_location.h"

#include <gtest/gtest.h>

#include "tests/metadata/jpeg_bytes.h"

namespace tamo {
namespace {

using testing::Bytes;
using testing::Cat;
using testing::Dataset;
using testing::Resource;
using testing::Text;

Bytes Block(const Bytes& resources) {
  return Cat({Text(std::string_view("Photoshop 3.0\0", 14)), resources});
}

// A caption in the extended-length form: four bytes of length after 0x8004.
const Bytes kLongCaption = {0x1C, 2, 120, 0x80, 0x04, 0, 0, 0, 3, 'a', 'b', 'c'};

TEST(IptcLocation, LocationDatasetsGoAndEverythingElseStaysByteForByte) {
  const Bytes resolution = Resource(0x03ED, Bytes(16, 7));
  const Bytes named = Resource(0x0409, Text("thumb"), "abc");
  const Bytes digest = Resource(0x0425, Bytes(16, 9));
  const Bytes kept_before =
      Cat({Dataset(1, 90, "\x1B%G"), Dataset(2, 0, std::string_view("\x00\x04", 2)),
           Dataset(2, 80, "Ann A"), Dataset(2, 116, "(c) Ann")});
  const Bytes location =
      Cat({Dataset(2, 90, "Bern"), Dataset(2, 92, "Old town"), Dataset(2, 95, "BE"),
           Dataset(2, 100, "CHE"), Dataset(2, 101, "Switzerland")});
  const Bytes kept_after = Cat({kLongCaption, Dataset(2, 25, "lake"), Dataset(2, 25, "dawn")});
  // The location datasets among the others, and one more after them.
  const Bytes iptc = Cat({kept_before, location, kept_after, Dataset(2, 90, "Thun")});
  const Bytes block = Block(Cat({resolution, Resource(0x0404, iptc), digest, named}));

  std::optional<Bytes> out = RemoveIptcLocation(block);
  ASSERT_TRUE(out.has_value());
  // The digest of the old datasets goes with them.
  EXPECT_EQ(*out,
            Block(Cat({resolution, Resource(0x0404, Cat({kept_before, kept_after})), named})));

  // A block without location is the same bytes, digest and all; so is an empty block.
  const Bytes plain = Block(Cat({resolution, Resource(0x0404, kept_before), digest}));
  EXPECT_EQ(RemoveIptcLocation(plain), plain);
  EXPECT_EQ(RemoveIptcLocation(Block({})), Block({}));
  // NUL padding after the last resource stays too.
  const Bytes trailing = Cat({Block(Resource(0x0404, Dataset(2, 90, "Bern"))), Bytes(4, 0)});
  EXPECT_EQ(RemoveIptcLocation(trailing), Cat({Block(Resource(0x0404, {})), Bytes(4, 0)}));
  // NUL padding after the last dataset stays.
  const Bytes padded = Block(Resource(0x0404, Cat({Dataset(2, 92, "x"), Bytes(3, 0)})));
  EXPECT_EQ(RemoveIptcLocation(padded), Block(Resource(0x0404, Bytes(3, 0))));
}

TEST(IptcLocation, BlocksNotParsedWholeAreRefused) {
  const Bytes good = Resource(0x0404, Dataset(2, 90, "Bern"));
  Bytes long_size = good;
  long_size[9] = 0x40;  // the resource claims more than the block holds
  Bytes long_dataset = Resource(0x0404, Cat({{0x1C, 2, 90, 0, 9}, Text("Bern")}));
  const std::pair<const char*, Bytes> cases[] = {
      {"no signature", good},
      {"another resource type", Block(Cat({Text("8BIX"), Bytes(good.begin() + 4, good.end())}))},
      {"a resource cut short", Block(Bytes(good.begin(), good.end() - 3))},
      {"a resource past the end", Block(long_size)},
      {"a dataset past its resource", Block(long_dataset)},
      {"bytes that are no dataset",
       Block(Resource(0x0404, Cat({Dataset(2, 90, "x"), Text("zz")})))},
      {"an extended length of no bytes", Block(Resource(0x0404, Bytes{0x1C, 2, 90, 0x80, 0}))},
      {"an extended length of eight bytes",
       Block(Resource(0x0404, Bytes{0x1C, 2, 90, 0x80, 8, 0, 0, 0, 0, 0, 0, 0, 1, 'x'}))},
      {"a header cut short", Block(Text("8BIM\x04"))},
  };
  for (const auto& [what, block] : cases) {
    EXPECT_FALSE(RemoveIptcLocation(block).has_value()) << what;
  }
}

}  // namespace
}  // namespace tamo
