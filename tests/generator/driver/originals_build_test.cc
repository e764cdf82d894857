// Thumbnails linking to the originals: the build copies each source byte for byte into the
// gallery's originals folder and links there, or (the local form) links to the files on disk.

#include <sys/stat.h>

#include <filesystem>

#include "build_fixture.h"
#include "document/fixed_text.h"
#include "document/storage/gallery_document.h"
#include "generator/pages/originals.h"
#include "platform/file_io.h"

namespace fs = std::filesystem;

namespace tamo {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

std::string Bytes(const std::string& path) {
  Result<std::vector<uint8_t>> bytes = ReadWholeFile(path);
  return bytes.ok() ? std::string(bytes->begin(), bytes->end()) : std::string("<unreadable>");
}

int64_t ModifiedNs(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

class Originals : public BuildFixture {
 public:
  void SetUp() override {
    BuildFixture::SetUp();
    advanced().link_target = kLinkOriginalImage;
  }
};

TEST_F(Originals, NewDocumentsCopyThemAndLinkToTheCopies) {
  // Two sources of one name, a PNG kept as it is, and a name a link must encode.
  const std::string a = MakePicture("src/one/DSC01.JPG", "gradient:red-blue");
  const std::string b = MakePicture("src/two/DSC01.JPG", "gradient:gold-teal");
  const std::string c = MakePicture("src/two/n #1.png", "plasma:fractal");
  chmod(c.c_str(), 0444);  // a read-only source leaves a copy the next build can replace
  for (const std::string& p : {a, b, c}) Add(p);
  ASSERT_EQ(doc().extension_settings().link_original, 1);
  ASSERT_EQ(Build(), BuildResult::kOk) << error_;

  EXPECT_THAT(FilesIn("originals"),
              ElementsAre("originals/DSC01.JPG", "originals/DSC012.JPG", "originals/n #1.png"));
  EXPECT_EQ(Bytes(out_ + "originals/DSC01.JPG"), Bytes(a));
  EXPECT_EQ(Bytes(out_ + "originals/DSC012.JPG"), Bytes(b));
  EXPECT_EQ(Bytes(out_ + "originals/n #1.png"), Bytes(c));
  EXPECT_EQ(ModifiedNs(out_ + "originals/DSC012.JPG"), ModifiedNs(b));
  const std::string index = Read("index.htm");
  EXPECT_THAT(index, HasSubstr("href=\"originals/DSC01.JPG\""));
  EXPECT_THAT(index, HasSubstr("href=\"originals/DSC012.JPG\""));
  EXPECT_THAT(index, HasSubstr("href=\"originals/n%20%231.png\""));
  EXPECT_THAT(index, Not(HasSubstr("file:")));

  // Built again, every copy is replaced (the read-only one too) and nothing else is added.
  ASSERT_EQ(Build(), BuildResult::kOk) << error_;
  EXPECT_EQ(FilesIn("originals").size(), 3u);
  EXPECT_EQ(Bytes(out_ + "originals/n #1.png"), Bytes(c));
}

TEST_F(Originals, FramesOpenTheFirstCopy) {
  AddPictures(2);
  doc().workspace().layout().gallery_type = kGalleryLeftFrame;
  ASSERT_EQ(Build(), BuildResult::kOk) << error_;
  EXPECT_THAT(Read("frames.htm"), HasSubstr("originals/p0.jpg"));
  EXPECT_THAT(Read("index.htm"), HasSubstr("href=\"originals/p1.jpg\""));
}

TEST_F(Originals, TheLocalFormLinksToTheFilesOnDisk) {
  AddPictures(1);
  doc().extension_settings().link_original = 0;
  ASSERT_EQ(Build(), BuildResult::kOk) << error_;
  EXPECT_THAT(Read("index.htm"), HasSubstr("href=\"file://" + dir_ + "/src/p0.jpg\""));
  EXPECT_FALSE(fs::exists(out_ + "originals"));
}

TEST_F(Originals, FirstPageBuildCopiesTheFirstPageOnly) {
  AddPictures(3);
  doc().workspace().layout().rows = 1;
  doc().workspace().layout().columns = 2;
  ASSERT_EQ(Build(kBuildAll | kBuildPreview), BuildResult::kPreviewDone) << error_;
  EXPECT_THAT(FilesIn("originals"), ElementsAre("originals/p0.jpg", "originals/p1.jpg"));
}

TEST_F(Originals, OtherLinkTargetsCopyNothing) {
  AddPictures(1);
  advanced().link_target = kLinkImage;
  ASSERT_EQ(Build(), BuildResult::kOk) << error_;
  EXPECT_FALSE(fs::exists(out_ + "originals"));
}

TEST(OriginalsFolder, StaysClearOfTheRoleFoldersAndGoesUp) {
  struct Case {
    const char* images;  // the images role's subfolder ("" in the output folder)
    const char* thumbs;
    const char* folder;
  } cases[] = {
      {"images", "thumbs", "originals"},
      {"originals", "thumbs", "originals2"},
      {"originals/", "originals2", "originals3"},
      {"originals/big", "thumbs", "originals"},
  };
  for (const Case& c : cases) {
    AdvancedSettings s{};
    SetText(s.folder_names[kImagesFolder], c.images);
    SetText(s.folder_names[kThumbsFolder], c.thumbs);
    s.in_subfolder[kImagesFolder] = s.in_subfolder[kThumbsFolder] = 1;
    s.link_target = kLinkOriginalImage;
    EXPECT_EQ(OriginalsFolder(s), c.folder) << c.images;
    EXPECT_THAT(GallerySubfolders(s, true), ElementsAre(c.images, c.thumbs, c.folder));
    // Uploads send the folder only when the build fills it.
    EXPECT_THAT(GallerySubfolders(s, false), ElementsAre(c.images, c.thumbs));
    s.link_target = kLinkImage;
    EXPECT_THAT(GallerySubfolders(s, true), ElementsAre(c.images, c.thumbs));
  }
}

}  // namespace
}  // namespace tamo
