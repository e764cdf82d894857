/*
 * Builds small button sets in a temporary user folder and a temporary installation folder, then
 * lists, loads and saves them. Loading turns a set name into an array of slots with a path each,
 * and saving takes that array, copies the pictures into a new set in the user folder and recolours
 * the GIF copies. Most pictures are one-byte dummies, because listing and loading are tested by
 * file name; real pictures are made only where the palette is changed.
 */
#include "imaging/buttons/button_sets.h"

#include <gtest/gtest.h>

#include "imaging/buttons/gif_recolor.h"
#include "test_files.h"

namespace tamo {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::RunCommand;
using testing::TempFolder;
using testing::WriteBytes;

class ButtonSetsTest : public ::testing::Test {
 protected:
  ButtonSetsTest() {
    // The two folders are siblings, so a name such as "../install/s" taken from the user folder
    // would reach a real set if it were let through.
    folders_.user = (dir_.path() / "user").string();
    folders_.installation = (dir_.path() / "install").string();
    fs::create_directories(folders_.user);
    fs::create_directories(folders_.installation);
  }
  // Makes `file` inside set `set` of `base` with some bytes (or a real picture via ImageMagick).
  fs::path Put(const std::string& base, const std::string& set, const std::string& file,
               const char* magick_colour = nullptr) {
    fs::path folder = fs::path(base) / set;
    fs::create_directories(folder);
    fs::path p = folder / file;
    if (magick_colour) {
      // Error output is merged into the captured text, so an empty string means the converter had
      // nothing to complain about.
      EXPECT_EQ(RunCommand(std::string("/usr/bin/convert -size 3x3 xc:'") + magick_colour + "' '" +
                           p.string() + "' 2>&1"),
                "");
    } else {
      WriteBytes(p, {'x'});
    }
    return p;
  }
  TempFolder dir_;
  ButtonSetFolders folders_;
};

// The expected order ignores case: a plain byte comparison would put "Blue" before "amber". The
// stray file lies beside the sets and is no folder, so it is not listed.
TEST_F(ButtonSetsTest, ListingMergesSortsAndSkipsFiles) {
  Put(folders_.installation, "tamo", "first.gif");
  Put(folders_.installation, "Blue", "first.gif");
  Put(folders_.installation, "amber", "first.gif");
  Put(folders_.user, "tamo", "first.gif");  // same name in both: listed once
  Put(folders_.user, "mine", "first.gif");
  WriteBytes(fs::path(folders_.installation) / "stray.gif", {'x'});
  EXPECT_EQ(ListButtonSets(folders_), (std::vector<std::string>{"amber", "Blue", "mine", "tamo"}));

  // A missing user folder is an empty one.
  fs::remove_all(folders_.user);
  EXPECT_EQ(ListButtonSets(folders_), (std::vector<std::string>{"amber", "Blue", "tamo"}));
}

TEST_F(ButtonSetsTest, LoadFindsEachSlotByBaseName) {
  Put(folders_.installation, "s", "first.gif");
  Put(folders_.installation, "s", "next.png");
  Put(folders_.installation, "s", "home.GIF");
  Put(folders_.installation, "s", "prev.jpg");
  Put(folders_.installation, "s", "prev.gif");   // several matches: the first by name wins
  Put(folders_.installation, "s", "upper.gif");  // "up." is not a prefix of it
  // This name fits the slot for "last" but belongs to a folder, so slot 4 must stay empty.
  fs::create_directories(fs::path(folders_.installation) / "s" / "last.d");

  ButtonImages images = LoadButtonSet(folders_, "s");
  fs::path set = fs::path(folders_.installation) / "s";
  EXPECT_EQ(images[0].path, (set / "first.gif").string());
  // The file holds a single byte, so this flag follows from the name's extension; home.GIF below
  // shows that its case does not matter.
  EXPECT_TRUE(images[0].recolorable);
  EXPECT_EQ(images[1].path, (set / "prev.gif").string());
  EXPECT_EQ(images[3].path, (set / "next.png").string());
  EXPECT_FALSE(images[3].recolorable);  // shown, never recoloured
  EXPECT_EQ(images[7].path, (set / "home.GIF").string());
  EXPECT_TRUE(images[7].recolorable);
  for (int slot : {2, 4, 5, 6}) EXPECT_TRUE(images[slot].path.empty()) << slot;

  // Unknown sets and names that leave the folder have no images.
  for (const char* name : {"nothing", "..", "../install/s", ""}) {
    for (const ButtonImage& image : LoadButtonSet(folders_, name)) {
      EXPECT_TRUE(image.path.empty()) << name;
    }
  }
}

TEST_F(ButtonSetsTest, UserSetShadowsInstallationSet) {
  Put(folders_.installation, "tamo", "first.gif");
  Put(folders_.installation, "tamo", "last.gif");
  fs::path mine = Put(folders_.user, "tamo", "first.png");
  ButtonImages images = LoadButtonSet(folders_, "tamo");
  EXPECT_EQ(images[0].path, mine.string());
  EXPECT_TRUE(images[4].path.empty());  // the whole set comes from one folder
}

TEST_F(ButtonSetsTest, SaveNumbersNamesAndRecoloursGifCopies) {
  fs::path gif = Put(folders_.installation, "Blue", "first.gif", "rgb(255,0,0)");
  fs::path png = Put(folders_.installation, "Blue", "next.png", "rgb(255,0,0)");
  // "Blue" is taken in the installation folder and "Blue[2]" in the user folder. Both count, so
  // the first free name is "Blue[3]".
  Put(folders_.user, "Blue[2]", "first.gif");

  ButtonImages images = LoadButtonSet(folders_, "Blue");
  const ColorCorrection green{120, 0, 1.0f};
  Result<std::string> saved = SaveButtonSetAs(folders_, "Blue", images, green);
  ASSERT_TRUE(saved.ok()) << saved.error().message;
  EXPECT_EQ(*saved, "Blue[3]");

  fs::path set = fs::path(folders_.user) / "Blue[3]";
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(set)) files.push_back(e.path().filename());
  // Directory iteration has no fixed order, so the names are sorted before comparing. Exactly two
  // files are expected: slots without a picture leave nothing behind.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<fs::path>{"first.gif", "next.png"}));

  std::vector<uint8_t> want_gif = ReadBytes(gif);
  // The expected file is made by running the same palette change on the source bytes in memory.
  // The check below that it differs from the source matters, since otherwise a plain copy would
  // pass too.
  ASSERT_TRUE(RecolorGifPalette(want_gif, green));
  EXPECT_EQ(ReadBytes(set / "first.gif"), want_gif);
  EXPECT_NE(want_gif, ReadBytes(gif));
  // A picture that cannot be recoloured is still copied, byte for byte.
  EXPECT_EQ(ReadBytes(set / "next.png"), ReadBytes(png));
  EXPECT_EQ(ReadBytes(gif).size(), want_gif.size());  // the source is untouched

  // The next save takes the next number; the list now shows both.
  ASSERT_EQ(*SaveButtonSetAs(folders_, "Blue", images, green), "Blue[4]");
  EXPECT_EQ(ListButtonSets(folders_),
            (std::vector<std::string>{"Blue", "Blue[2]", "Blue[3]", "Blue[4]"}));
}

TEST_F(ButtonSetsTest, SaveCopiesWithoutExtensionAndRejectsPathNames) {
  fs::path bare = Put(folders_.installation, "s", "pause");
  ButtonImages images;
  // Only slot 6 is filled, by hand, and the other slots stay empty. The name "new" is free, so it
  // is used without a number.
  images[6].path = bare.string();
  Result<std::string> saved = SaveButtonSetAs(folders_, "new", images, {});
  ASSERT_TRUE(saved.ok()) << saved.error().message;
  // The target name is the slot's base name, a dot and the source's extension; with no extension
  // the dot remains, which still lets loading match the "pause." prefix.
  EXPECT_TRUE(fs::exists(fs::path(folders_.user) / "new" / "pause."));

  // The backslash is refused as well, though it is an ordinary file name character on some
  // systems.
  for (const char* name : {"", ".", "..", "../escape", "a/b", "a\\b"}) {
    EXPECT_FALSE(SaveButtonSetAs(folders_, name, images, {}).ok()) << name;
  }
  // From the user folder "../escape" would land exactly here.
  EXPECT_FALSE(fs::exists(dir_.path() / "escape"));

  // A source that vanished is reported, not passed over.
  images[6].path = (dir_.path() / "gone.gif").string();
  EXPECT_FALSE(SaveButtonSetAs(folders_, "other", images, {}).ok());
}

}  // namespace
}  // namespace tamo
