// Changed-only builds: what the snapshot of the last build makes a --changed build remake,
// and the snapshot file that carries it from one tamo-cli run to the next.

#include "generator/driver/build_snapshot.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "build_fixture.h"
#include "document/storage/gallery_document.h"
#include "generator/driver/build_request.h"
#include "imaging/overlay/overlay_object.h"
#include "metadata/picture_metadata.h"

namespace fs = std::filesystem;

namespace tamo {
namespace {

// Fixture for tests that compare two snapshots or send one through the file. The gallery starts
// with two pictures, src/p0.jpg and src/p1.jpg, and nothing is built: the tests work on snapshots,
// records and values they set by hand.
class Snapshot : public BuildFixture {
 protected:
  void SetUp() override {
    BuildFixture::SetUp();
    AddPictures(2);
  }
  // Prepares the context afresh before each snapshot, so a change made to the document or to a
  // source file since the last call is seen. It also refills ctx_.pictures, so take references to
  // its entries after this call.
  BuildSnapshot Take() {
    Prepare();
    return TakeSnapshot(ctx_, gallery_->effects(), gallery_->OverlayBytes(),
                        gallery_->resize_small());
  }
};

// One change to the gallery and the exact request it must lead to. `name` becomes the suffix of
// the test's name, so it has to be unique and made of letters, digits or underscores.
struct ChangeCase {
  const char* name;
  std::function<void(Snapshot&)> change;
  int request;
};

// Derives from Snapshot so that a case's function, which takes a Snapshot&, can be given the test
// object itself.
class ChangedOnly : public Snapshot, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangedOnly, RemakesWhatTheChangeTouches) {
  // Has to come before the change, as it is the state of the last build. It also fills
  // ctx_.pictures, through which the PictureRotated case reaches its picture.
  BuildSnapshot before = Take();
  GetParam().change(*this);
  // Compared for equality, so a request that remakes too much fails just like one that remakes too
  // little.
  EXPECT_EQ(ChangedOnlyRequest(before, Take()), GetParam().request);
}

// Pages are part of both sets because they are the least a changed-only build makes: the case
// "Nothing" expects kBuildPages too.
const int kPagesThumbs = kBuildPages | kBuildThumbnails;
const int kPagesImages = kBuildPages | kBuildImages;

// The cases are grouped by outcome: pages alone, then pages with thumbnails, pages with images,
// and last the changes that reach both kinds of picture file and so need everything.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChangedOnly,
    ::testing::Values(
        ChangeCase{"Nothing", [](Snapshot&) {}, kBuildPages},
        ChangeCase{"Title", [](Snapshot& t) { t.doc().workspace().SetTitle("Other"); },
                   kBuildPages},
        ChangeCase{"ThumbnailSuffix",
                   [](Snapshot& t) { SetText(t.advanced().thumbnails.suffix, "_t"); },
                   kPagesThumbs},
        ChangeCase{"HighlightSuffix",
                   [](Snapshot& t) { SetText(t.advanced().thumbnails.second_suffix, "h"); },
                   kPagesThumbs},
        ChangeCase{"ThumbsFolderName",
                   [](Snapshot& t) { SetText(t.advanced().folder_names[kThumbsFolder], "t"); },
                   kPagesThumbs},
        // Out of its subfolder the role's name no longer counts.
        ChangeCase{"ThumbsIntoOutputFolder",
                   [](Snapshot& t) { t.advanced().in_subfolder[kThumbsFolder] = 0; }, kPagesThumbs},
        ChangeCase{"Effects",
                   [](Snapshot& t) {
                     // Flipped rather than set, so that it is a real change whatever value the
                     // factory settings hold.
                     t.doc().effects().Update([](EffectSettings& e) { e.rollover = !e.rollover; });
                   },
                   kPagesThumbs},
        ChangeCase{"ImageWidth", [](Snapshot& t) { t.doc().image_settings().width += 10; },
                   kPagesImages},
        ChangeCase{"ImageQuality", [](Snapshot& t) { t.doc().image_settings().quality = 55; },
                   kPagesImages},
        ChangeCase{"ImagePrefix", [](Snapshot& t) { SetText(t.advanced().images.prefix, "big_"); },
                   kPagesImages},
        ChangeCase{"ImagesFolderName",
                   [](Snapshot& t) { SetText(t.advanced().folder_names[kImagesFolder], "i"); },
                   kPagesImages},
        ChangeCase{"LinkTarget", [](Snapshot& t) { t.advanced().link_target = kLinkImage; },
                   kPagesImages},
        ChangeCase{"RetainMarkers",
                   [](Snapshot& t) { t.advanced().option_bits ^= kRetainJpegMarkers; },
                   kPagesImages},
        ChangeCase{
            "Overlay",
            [](Snapshot& t) { t.doc().overlays().objects().push_back(DefaultTextOverlay()); },
            kPagesImages},
        ChangeCase{"KeepCase", [](Snapshot& t) { t.advanced().keep_case = 1; }, kBuildAll},
        ChangeCase{"PictureRotated", [](Snapshot& t) { t.picture(0).rotation_requested = 1; },
                   kBuildAll},
        ChangeCase{"PictureAdded", [](Snapshot& t) { t.Add(t.MakePicture("src/new.png")); },
                   kBuildAll},
        ChangeCase{"PictureTouched",
                   [](Snapshot& t) {
                     // Moves only the modification time, by whole seconds so that a file system
                     // with coarse times shows it too. The bytes stay the same, so the time alone
                     // has to mark the picture as changed.
                     fs::last_write_time(
                         t.dir_ + "/src/p1.jpg",
                         fs::last_write_time(t.dir_ + "/src/p1.jpg") + std::chrono::seconds(5));
                   },
                   kBuildAll},
        ChangeCase{"ResizeSmall", [](Snapshot& t) { t.prefs().resize_small ^= 1; }, kBuildAll},
        ChangeCase{"OutputFolder",
                   [](Snapshot& t) {
                     // A failed ASSERT_TRUE returns from this function only, not from the test.
                     // The test then goes on to compare the requests.
                     ASSERT_TRUE(t.doc().workspace().SetOutputFolder(t.dir_ + "/elsewhere/"));
                   },
                   kBuildAll}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty optional is also what ReadSnapshotFile leaves for a kind it could not find, so a first
// build and a lost file take the same path.
TEST_F(Snapshot, NoSnapshotBuildsEverything) {
  EXPECT_EQ(ChangedOnlyRequest(std::nullopt, Take()), kBuildAll);
}

TEST_F(Snapshot, FileKeepsBothKindsExactly) {
  SnapshotFile file;
  // Taken before the settings below change, so the two kinds differ and a mix-up of their places
  // in the file would show.
  file.kinds[0] = Take();
  // Texts that would break a line-based file.
  SetText(advanced().thumbnails.suffix, "_s\n[full]\r%41=x");
  // A slash and a two-byte UTF-8 letter: bytes above 0x7f have to come back unchanged as well.
  SetText(advanced().folder_names[kImagesFolder], "bilder/gro\xc3\x9f");
  file.kinds[1] = Take();
  const std::string path = dir_ + "/snap";
  ASSERT_TRUE(WriteSnapshotFile(path, file));
  SnapshotFile back = ReadSnapshotFile(path);
  // Stops the test here if either kind is missing, since the lines below dereference both
  // optionals.
  ASSERT_TRUE(back.kinds[0] && back.kinds[1]);
  EXPECT_EQ(*back.kinds[0], *file.kinds[0]);
  EXPECT_EQ(*back.kinds[1], *file.kinds[1]);
  // The settings have not changed since the second snapshot, so the copy read back must count as
  // up to date and leave only the pages.
  EXPECT_EQ(ChangedOnlyRequest(back.kinds[1], Take()), kBuildPages);
}

// Each gallery's written files, with names that would break the line format, come back as
// they were; a record of another folder is not taken for this one's.
TEST_F(Snapshot, FileKeepsTheWrittenFilesOfEachGallery) {
  SnapshotFile file;
  file.output_folder = dir_ + "/out";
  // The key joins the kind of gallery and its path with a newline. The literal "%20" must come
  // back as three characters, not as a space, so any percent escaping has to cover the percent
  // sign itself.
  file.written["pictures\n/home/me/Trip"] = {"index.htm", "images/a=b%20\nc.jpg"};
  file.written["workspace\n/home/me/trip.gw"] = {"pages/x.htm"};
  const std::string path = dir_ + "/snap";
  ASSERT_TRUE(WriteSnapshotFile(path, file));
  SnapshotFile back = ReadSnapshotFile(path);
  EXPECT_EQ(back.output_folder, file.output_folder);
  EXPECT_EQ(back.written, file.written);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);  // it holds the pictures' metadata
}

// The per-picture record, with names that would break the line format and the largest file
// times, comes back as it was; one cut anywhere is no record at all, never a wrong one.
TEST_F(Snapshot, FileKeepsWhatEachPictureWasMadeWith) {
  SnapshotFile file;
  PictureRecord r;
  r.identity = "0123456789abcdef";
  r.source_width = 4000;
  r.source_height = 3000;
  // The time is above 2^53 and would lose its last digits if it passed through a double on the
  // way.
  r.image = {"k1", {{"images/a\n%41.jpg", 12345, 1799032062236780314}}, 480, 360, 12345};
  // One time is negative, so the sign has to survive, and two files under one key have to stay
  // together in their order.
  r.thumbs = {"k2", {{"thumbs/a_s.jpg", 800, -5}, {"thumbs/a_s2.jpg", 900, 7}}, 120, 90, 800};
  PictureRecord image_only;
  // Leaves `thumbs` at its defaults: a record with one half empty must survive the file too.
  image_only.identity = "x";
  image_only.image = r.image;
  KeepPictureRecords(file, "pictures\n/home/me", {{"/home/me/a\n.jpg", r}, {"/b.jpg", image_only}},
                     true);
  const std::string path = dir_ + "/snap";
  ASSERT_TRUE(WriteSnapshotFile(path, file));
  SnapshotFile back = ReadSnapshotFile(path);
  ASSERT_NE(PictureRecordsOf(back, "pictures\n/home/me"), nullptr);
  EXPECT_EQ(PictureRecordsOf(back, "workspace\n/t.gw"), nullptr);  // another gallery's
  EXPECT_EQ(back.pictures, file.pictures);

  // A failed build's pictures replace theirs; the others stay.
  PictureRecord again = r;
  again.image.key = "k3";
  KeepPictureRecords(back, "pictures\n/home/me", {{"/b.jpg", again}}, false);
  // Counted before the lookup below, because operator[] would add a missing key and hide the loss.
  EXPECT_EQ(back.pictures.size(), 2u);
  EXPECT_EQ(back.pictures["/b.jpg"].image.key, "k3");
  // A build that ended well leaves only its own.
  KeepPictureRecords(back, "pictures\n/home/me", {{"/b.jpg", again}}, true);
  EXPECT_EQ(back.pictures.size(), 1u);

  const std::string text = FormatPictureRecords(file.pictures);
  // Cuts the text at every seventh byte, from nothing at all up to just short of the whole. With
  // two records in the text, a cut one can yield at most one complete record.
  for (size_t cut = 0; cut < text.size(); cut += 7) {
    EXPECT_TRUE(ParsePictureRecords(text.substr(0, cut)).empty() ||
                ParsePictureRecords(text.substr(0, cut)).size() == 1)
        << cut;
    PictureRecords part = ParsePictureRecords(text.substr(0, cut));
    // A source name garbled by the cut would make operator[] add an empty record here, and the
    // comparison then fails unless the parsed one is empty too.
    for (const auto& [source, record] : part) EXPECT_EQ(record, file.pictures[source]) << cut;
  }
}

TEST_F(Snapshot, OnlyTheFullKindWritten) {
  SnapshotFile file;
  file.kinds[0] = Take();
  const std::string path = dir_ + "/snap";
  ASSERT_TRUE(WriteSnapshotFile(path, file));
  SnapshotFile back = ReadSnapshotFile(path);
  EXPECT_TRUE(back.kinds[0]);
  EXPECT_FALSE(back.kinds[1]);
}

TEST_F(Snapshot, MissingOrForeignFileReadsAsNone) {
  // Nothing at all, binary junk, and a key line that stands outside any section: none of them may
  // pass for a snapshot.
  for (const char* content : {"", "garbage\n\x01\x02", "effects=00\n"}) {
    const std::string path = dir_ + "/snap";
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before it is read.
    std::ofstream(path, std::ios::binary) << content;
    SnapshotFile back = ReadSnapshotFile(path);
    EXPECT_FALSE(back.kinds[0] || back.kinds[1]) << content;
  }
  SnapshotFile none = ReadSnapshotFile(dir_ + "/absent");
  EXPECT_FALSE(none.kinds[0] || none.kinds[1]);
}

// A damaged snapshot must not make a --changed build skip what it has to make.
TEST_F(Snapshot, TruncatedFileRebuildsImagesAndThumbnails) {
  SnapshotFile file;
  file.kinds[0] = Take();
  const std::string path = dir_ + "/snap";
  ASSERT_TRUE(WriteSnapshotFile(path, file));
  std::string text;
  {
    std::ifstream in(path, std::ios::binary);
    // With '\0' as the delimiter, getline takes the whole file across its line breaks, as long as
    // the text has no NUL byte.
    std::getline(in, text, '\0');
  }
  // Keeps the lines before the first "image=" and drops that one with all after it. What is left
  // still looks like a snapshot, which is harder to refuse than junk.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text.substr(0, text.find("image="));
  EXPECT_EQ(ChangedOnlyRequest(ReadSnapshotFile(path).kinds[0], Take()), kBuildAll);
}

// The output sizes come back only for the same picture list, and never from a damaged list.
TEST_F(Snapshot, OutputSizesComeBackForTheSamePictures) {
  BuildSnapshot now = Take();
  ctx_.pictures[0]->image_width = 480;
  ctx_.pictures[0]->image_height = 360;
  ctx_.pictures[0]->thumbnail_width = 140;
  ctx_.pictures[0]->thumbnail_height = 120;
  ctx_.pictures[0]->image_bytes = 5000000000;  // past 32 bits
  // Zero is a known size and must come back as 0; a size that is not known is -1.
  ctx_.pictures[0]->thumbnail_bytes = 0;
  SnapshotFile file;
  SaveOutputSizes(ctx_, now, file);
  const std::string path = dir_ + "/snap";
  ASSERT_TRUE(WriteSnapshotFile(path, file));
  const SnapshotFile back = ReadSnapshotFile(path);

  // A list has one entry per picture, closed by a semicolon: image width and height, thumbnail
  // width and height, then optionally both file sizes. Either both size fields are there, possibly
  // empty, or neither is. One bad entry voids the whole list: "480,360,140;0,0,0,0;" restores
  // nothing.
  struct Case {
    const char* name;
    std::string list;  // replaces the stored list; empty keeps it
    bool other_pictures;
    int image_width;
    int64_t image_bytes, thumbnail_bytes;
  } cases[] = {{"same pictures", "", false, 480, 5000000000, 0},
               {"other pictures", "", true, 0, -1, -1},
               {"damaged list", "480,360,140;0,0,0,0;", false, 0, -1, -1},
               {"absurd size", "99999999,360,140,120;0,0,0,0;", false, 0, -1, -1},
               {"one entry short", "480,360,140,120;", false, 0, -1, -1},
               {"file sizes not known", "480,360,140,120,,;0,0,0,0,,;", false, 480, -1, -1},
               {"written before file sizes", "480,360,140,120;0,0,0,0;", false, 480, -1, -1},
               {"one file size", "480,360,140,120,7;0,0,0,0;", false, 0, -1, -1}};
  for (const Case& c : cases) {
    SnapshotFile f = back;
    if (!c.list.empty()) {
      // Keeps the stored identification of the pictures, so that the list alone decides whether
      // the sizes are taken.
      std::string text = "[sizes]\nof=" + f.sizes_of + "\nlist=" + c.list + "\n";
      std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
      f = ReadSnapshotFile(path);
    }
    BuildSnapshot other = now;
    if (c.other_pictures) other.pictures = "0000000000000000";
    Take();  // sizes unknown
    PictureEntry& p = *ctx_.pictures[0];
    p.image_width = p.image_height = p.thumbnail_width = p.thumbnail_height = 0;
    p.image_bytes = p.thumbnail_bytes = -1;
    RestoreOutputSizes(f, other, ctx_);
    EXPECT_EQ(p.image_width, c.image_width) << c.name;
    // Sizes come back all together or not at all, so the thumbnail's height follows from whether
    // the image's width is expected.
    EXPECT_EQ(p.thumbnail_height, c.image_width ? 120 : 0) << c.name;
    EXPECT_EQ(p.image_bytes, c.image_bytes) << c.name;
    EXPECT_EQ(p.thumbnail_bytes, c.thumbnail_bytes) << c.name;
  }
}

// The pages' EXIF and IPTC tags come back only for the same picture list, byte for byte, and
// never from a damaged list; a picture's own tags win.
TEST_F(Snapshot, MetadataTagsComeBackForTheSamePictures) {
  BuildSnapshot now = Take();
  MetadataTagValues shown;
  shown[0] = "Canon";
  // Holds characters a careless format would trip over: a percent sign, a line break, a control
  // character, and "12:34", which looks like the number-and-colon prefixes in the lists below.
  shown[24] = "a caption: 100%\r\nwith 12:34 and \x1f";
  ctx_.pictures[0]->metadata = std::make_shared<PictureMetadata>();
  ctx_.pictures[0]->metadata->tag_values = std::make_shared<const MetadataTagValues>(shown);
  SnapshotFile file;
  SaveMetadataTags(ctx_, now, file);  // the second picture's tags are not known
  const std::string path = dir_ + "/snap";
  ASSERT_TRUE(WriteSnapshotFile(path, file));
  const SnapshotFile back = ReadSnapshotFile(path);
  // A picture without known tags still takes a place in the list, as a null pointer, so that the
  // entries after it stay matched to their pictures.
  ASSERT_EQ(back.metadata.size(), 2u);
  EXPECT_EQ(back.metadata[1], nullptr);

  // `make` is the first tag expected on the first picture after the restore, empty where nothing
  // may come back.
  struct Case {
    const char* name;
    std::string list;  // replaces the stored list; empty keeps it
    bool other_pictures;
    bool held;  // the picture has tags of its own
    std::string make;
    bool older_reader = false;  // kept without the metadata revision
  } cases[] = {{"same pictures", "", false, false, "Canon"},
               {"other pictures", "", true, false, ""},
               {"kept by an older reader", "", false, false, "", true},
               {"own tags stay", "", false, true, "own"},
               {"damaged list", "3:2:ab0:", false, false, ""},
               {"one entry short", "0:", false, false, ""}};
  for (const Case& c : cases) {
    SnapshotFile f = back;
    // The bare picture identification lacks the revision that is saved with it, so the tags must
    // be refused although the pictures are the same.
    if (c.older_reader) f.metadata_of = now.pictures;
    if (!c.list.empty()) {
      std::ofstream(path, std::ios::binary | std::ios::trunc)
          << "[metadata]\nof=" << f.metadata_of << "\nlist=" << c.list << "\n";
      f = ReadSnapshotFile(path);
    }
    BuildSnapshot other = now;
    if (c.other_pictures) other.pictures = "0000000000000000";
    Take();
    // Clears whatever preparing the context may have filled in, so that tags found later come from
    // the restore or from the `held` branch.
    for (PictureEntry* p : ctx_.pictures) p->metadata.reset();  // no tags known
    if (c.held) {
      MetadataTagValues own;
      own[0] = "own";
      ctx_.pictures[0]->metadata = std::make_shared<PictureMetadata>();
      ctx_.pictures[0]->metadata->tag_values = std::make_shared<const MetadataTagValues>(own);
    }
    RestoreMetadataTags(f, other, ctx_);
    const std::shared_ptr<PictureMetadata>& m = ctx_.pictures[0]->metadata;
    // Both pointers can be null when nothing was restored; that counts as an empty tag.
    const std::string make = m && m->tag_values ? (*m->tag_values)[0] : "";
    EXPECT_EQ(make, c.make) << c.name;
    if (c.make == "Canon") {
      EXPECT_EQ(*m->tag_values, shown) << c.name;
    }
    // The second picture's tags were unknown when saved, so no case may give it any.
    EXPECT_TRUE(!ctx_.pictures[1]->metadata || !ctx_.pictures[1]->metadata->tag_values) << c.name;
  }
}

TEST(OverlayTexts, SurviveTheFileAndRefuseDamage) {
  OverlayExpansionCache cache;
  // Three pictures and two overlay numbers, 1 and 4. The numbers have gaps but the slots do not: 1
  // gets slot 0 and 4 gets slot 1, as checked below.
  cache.Reset(3, {1, 4});
  for (int p = 0; p < 3; ++p) {
    *cache.Entry(p, 0) = "t" + std::to_string(p);
    *cache.Entry(p, 1) = p == 1 ? std::string("a:b\n%25\x1f") : "";
  }
  const std::string saved = SaveOverlayTexts(cache, 5);
  OverlayExpansionCache back;
  LoadOverlayTexts(saved, back);
  ASSERT_TRUE(back.exists());
  EXPECT_EQ(back.SlotOf(1), 0);
  EXPECT_EQ(back.SlotOf(4), 1);
  EXPECT_EQ(*back.Entry(2, 0), "t2");
  EXPECT_EQ(*back.Entry(1, 1), "a:b\n%25\x1f");
  // Pictures 0 to 2 exist, so picture 3 is past the end and yields a null pointer.
  EXPECT_EQ(back.Entry(3, 0), nullptr);
  // Saving what was loaded gives the same text again, so nothing is lost or reordered on the way.
  EXPECT_EQ(SaveOverlayTexts(back, 5), saved);

  // Among these are a text one byte short, one with a byte too many, a count with nothing behind
  // it, and a number too large for 32 bits.
  for (std::string damaged : {saved.substr(0, saved.size() - 1), saved + "x", std::string("9:"),
                              std::string("99999999999:1"), std::string("1:21:1")}) {
    // A new cache for each text, so that exists() tells whether this load alone filled it.
    OverlayExpansionCache untouched;
    LoadOverlayTexts(damaged, untouched);
    EXPECT_FALSE(untouched.exists()) << damaged;
  }
  EXPECT_EQ(SaveOverlayTexts(OverlayExpansionCache{}, 2), "");
}

}  // namespace
}  // namespace tamo
