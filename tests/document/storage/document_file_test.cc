/*
 * Tests saving and loading of gallery documents, as workspaces with pictures and as settings
 * alone. The usual path builds a document in memory, turns it into bytes with DocumentBytes, loads
 * those bytes into a second, fresh document and compares the two. Other tests damage the bytes
 * first, at offsets added up from the sizes of the records before them, or write files of versions
 * 1 to 4 by hand through OldFile. The last ones go through real files in a private temporary
 * folder. A change to the size or order of a stored record therefore also breaks the offset sums
 * here.
 */
#include "document/storage/document_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "document/fixed_text.h"
#include "document/storage/byte_stream.h"
#include "document/storage/extension_settings.h"
#include "document/storage/settings_keys.h"
#include "platform/file_io.h"

namespace tamo {
namespace {

constexpr char kInstall[] = "/opt/tamo";

// The install folder can vary between tests, but the output folder is the same for each document
// made here. A test that wants to see the stored output folder come back must first change it in
// the loading document.
std::unique_ptr<GalleryDocument> MakeDocument(std::string install = kInstall) {
  auto doc = GalleryDocument::Create(std::move(install), "/home/u/out");
  EXPECT_TRUE(doc.ok());
  return std::move(doc).value();
}

// An empty caption stays empty in both fields, while "Alpha" becomes the short caption "Alpha" and
// the long one "Alpha, long". The two differ so that a load which swaps or merges them is noticed.
WorkspacePicture Picture(std::string path, std::string caption = "") {
  WorkspacePicture p;
  p.path = std::move(path);
  p.short_caption = caption;
  p.long_caption = caption.empty() ? "" : caption + ", long";
  return p;
}

// A workspace with something other than the default in every record.
std::unique_ptr<GalleryDocument> BusyDocument() {
  auto doc = MakeDocument();
  // The settings go through the same key=value parser that other callers use, so a renamed key or
  // a narrower range fails here, with the pair printed, and not later as an odd difference in
  // bytes.
  for (const char* kv :
       {"layout.rows=5", "layout.type=left-frame", "layout.nav.placement=around",
        "layout.nav.next.text=Weiter", "image.quality=91", "image.nav.hue=200",
        "effects.normal.shadow.blur=7.5", "effects.rollover=0", "advanced.thumbs.suffix=_t",
        "advanced.index_template=/opt/tamo/templates/mine.htm", "slideshow.type=separate",
        "overlay.1.text=(c) me", "overlay.2.kind=image", "ftp.server=ftp.example.org",
        "ftp.directory=www/g", "workspace.custom_texts=3"}) {
    EXPECT_TRUE(ApplySettingAssignment(*doc, kv).ok()) << kv;
  }
  Workspace& ws = doc->workspace();
  // 40 characters of text and 300 of filling make 340. The title can't fit the layout's own field,
  // so it survives a round trip just if the separately stored title is the one that is read.
  ws.SetTitle("A title longer than the layout's field: " + std::string(300, 'x'));
  WorkspacePicture a = Picture("/photos/a.jpg", "Alpha");
  a.crop_x = -12;
  a.crop_y = 30;
  a.rotation = 3;
  a.custom_link = "https://example.org/a";
  // Fills all the slots although workspace.custom_texts is 3, so that the texts from index 3 on
  // exist in memory and their absence after loading proves that the count limits what is written.
  for (int t = 0; t < kMaxCustomTexts; ++t) a.custom_texts[t] = "text" + std::to_string(t);
  EXPECT_EQ(ws.pictures().AddPictureFromWorkspace(a), kPictureAdded);
  EXPECT_EQ(ws.pictures().AddPictureFromWorkspace(Picture("C:\\Photos\\b.jpg")), kPictureAdded);
  return doc;
}

// Takes the document by non-const reference because DocumentBytes is called with it directly. The
// expectation reports a failed save, and the value is then moved out and not copied.
std::vector<uint8_t> Bytes(GalleryDocument& doc, DocumentKind kind) {
  auto bytes = DocumentBytes(doc, kind);
  EXPECT_TRUE(bytes.ok());
  return std::move(bytes).value();
}

TEST(DocumentFileTest, AWorkspaceRoundTripsEveryRecordAndPicture) {
  auto doc = BusyDocument();
  // Set after BusyDocument and before the bytes are made, so the empty password found after
  // loading shows that it was left out of the file and not that it was never there.
  SetScrambledPassword(doc->ftp(), "secret").ok();
  auto bytes = Bytes(*doc, DocumentKind::kWorkspace);
  auto loaded = MakeDocument();
  auto report = LoadDocumentBytes(*loaded, bytes, DocumentKind::kWorkspace);
  ASSERT_TRUE(report.ok()) << report.error().message;
  EXPECT_EQ(report->version, 5);
  EXPECT_TRUE(report->warnings.empty());

  // Compares the whole list of settings at once, which covers keys added later without a change to
  // this test.
  EXPECT_EQ(CurrentSettings(*loaded), CurrentSettings(*doc));
  EXPECT_EQ(loaded->workspace().title(), doc->workspace().title());
  EXPECT_EQ(loaded->workspace().custom_text_count(), 3);
  // The password never reaches a file.
  EXPECT_EQ(UnscrambledPassword(loaded->ftp()), "");
  const PictureList& pictures = loaded->workspace().pictures();
  ASSERT_EQ(pictures.count(), 2);
  const PictureEntry& a = pictures.At(0);
  EXPECT_EQ(a.source_path, "/photos/a.jpg");
  EXPECT_EQ(a.long_caption, "Alpha, long");
  EXPECT_EQ(a.crop_x, -12);
  EXPECT_EQ(a.crop_y, 30);
  EXPECT_EQ(a.rotation_requested, 3);
  EXPECT_EQ(a.custom_link, "https://example.org/a");
  EXPECT_EQ(a.custom_texts[2], "text2");
  EXPECT_EQ(a.custom_texts[3], "");  // only CustomTextCount texts are stored
  // Windows paths load as they are.
  EXPECT_EQ(pictures.At(1).source_path, "C:\\Photos\\b.jpg");
  // Saving what was loaded gives the same bytes.
  EXPECT_EQ(Bytes(*loaded, DocumentKind::kWorkspace), bytes);
  // A load replaces the content but isn't an edit: the document has nothing to save. The output on
  // disk may belong to other content, though, so a full rebuild is asked for.
  EXPECT_FALSE(loaded->workspace().flags().workspace_modified);
  EXPECT_TRUE(loaded->workspace().flags().full_rebuild_needed[kFullBuild]);
}

TEST(DocumentFileTest, StoresExactlyCustomTextCountTexts) {
  // Title, settings and pictures are the same in both saves, so the difference in size comes from
  // the custom texts alone: 30 bytes for picture a and 15 for picture b, 45 in all.
  auto doc = BusyDocument();
  size_t with3 = Bytes(*doc, DocumentKind::kWorkspace).size();
  doc->workspace().SetCustomTextCount(0);
  size_t with0 = Bytes(*doc, DocumentKind::kWorkspace).size();
  // Picture a holds "text0".."text2" (4 + 6 bytes each), picture b three empty texts (4 + 1).
  EXPECT_EQ(with3 - with0, 3 * 10u + 3 * 5u);
}

TEST(DocumentFileTest, AWorkspaceWithoutPicturesEndsAfterTheCustomTextCount) {
  auto doc = MakeDocument();
  ASSERT_TRUE(ApplySettingAssignment(*doc, "ftp.user=ann").ok());
  doc->workspace().SetTitle("Empty");
  auto bytes = Bytes(*doc, DocumentKind::kWorkspace);
  // A settings file is the shared records followed by the extension block. Taking the block off
  // gives the offset at which the workspace part begins, and the same sum is used by the tests
  // below.
  size_t settings = Bytes(*doc, DocumentKind::kSettings).size() -
                    ExtensionBlockBytes(doc->extension_settings()).size();
  // The extension block follows the custom-text count.
  EXPECT_EQ(bytes.size(), settings + 4 + 4 + 260 + 904 + (4 + 6) + 4 +
                              ExtensionBlockBytes(doc->extension_settings()).size());
  auto loaded = MakeDocument();
  // Moves the loading document away from the folder both documents start with. Without this the
  // check below would pass even if the stored folder were ignored.
  ASSERT_TRUE(loaded->workspace().SetOutputFolder("/elsewhere").ok());
  ASSERT_TRUE(LoadDocumentBytes(*loaded, bytes, DocumentKind::kWorkspace).ok());
  EXPECT_EQ(loaded->workspace().output_folder(), "/home/u/out");
  EXPECT_EQ(loaded->workspace().title(), "Empty");
  EXPECT_EQ(FieldText(loaded->ftp().user_name), "ann");
}

TEST(DocumentFileTest, LoadingSettingsKeepsTitlePicturesAndPreferences) {
  auto style = BusyDocument();
  // Preferences belong to the workspace part, so this 0 must not reach the document that loads the
  // settings; it keeps its own 1.
  style->workspace().preferences().clear_output = 0;
  auto settings = Bytes(*style, DocumentKind::kSettings);

  auto doc = MakeDocument();
  doc->workspace().SetTitle("Holiday");
  ASSERT_EQ(doc->workspace().pictures().AddPictureFromWorkspace(Picture("/p/1.jpg")), 0);
  ASSERT_TRUE(LoadDocumentBytes(*doc, settings, DocumentKind::kSettings).ok());
  EXPECT_EQ(doc->workspace().title(), "Holiday");
  // The layout record being loaded was saved by a document with another title. The layout's copy
  // of the title has to be set again from the workspace's title after the record is read, or the
  // two would disagree.
  EXPECT_EQ(TextOf(doc->workspace().layout().title), "Holiday");
  EXPECT_EQ(doc->workspace().pictures().count(), 1);
  EXPECT_EQ(doc->workspace().layout().rows, 5);
  EXPECT_EQ(doc->overlays().objects().size(), 2u);
  EXPECT_EQ(doc->workspace().preferences().clear_output, 1);
  EXPECT_EQ(doc->workspace().output_folder(), "/home/u/out");

  // A settings file opened as a workspace ends early.
  auto as_workspace = LoadDocumentBytes(*doc, settings, DocumentKind::kWorkspace);
  // The extension block stands where the workspace part would begin. Its first 8 bytes are taken
  // for the two 32-bit values there, and too few remain for the 260 bytes of the output folder,
  // which is why the message names that field.
  ASSERT_FALSE(as_workspace.ok());
  EXPECT_EQ(as_workspace.error().message,
            "Invalid workspace file (the file ends inside the output folder)");
  // Import Settings: only the settings part of a workspace file.
  auto workspace = Bytes(*style, DocumentKind::kWorkspace);
  auto other = MakeDocument();
  ASSERT_TRUE(LoadDocumentBytes(*other, workspace, DocumentKind::kSettings).ok());
  // Neither the pictures nor the title of the workspace file are taken over: the title is still
  // the one a new document starts with.
  EXPECT_EQ(other->workspace().pictures().count(), 0);
  EXPECT_EQ(other->workspace().title(), "My Gallery");
}

TEST(DocumentFileTest, UnchangedTemplatesFollowTheLoadingInstallation) {
  // Saved under one install folder and loaded under another. Paths into the installation must be
  // stored in a form that doesn't depend on its place, otherwise the moved document would point at
  // /opt/tamo.
  auto doc = MakeDocument("/opt/tamo");
  auto bytes = Bytes(*doc, DocumentKind::kSettings);
  auto moved = MakeDocument("/usr/share/tamo");
  ASSERT_TRUE(LoadDocumentBytes(*moved, bytes, DocumentKind::kSettings).ok());
  EXPECT_EQ(TextOf(moved->workspace().advanced().index_template),
            "/usr/share/tamo/templates/t_index.htm");
  EXPECT_EQ(TextOf(moved->workspace().layout().navigation.image[0]),
            "/usr/share/tamo/Navigation/Advanced/tamo/first.gif");
}

TEST(DocumentFileTest, WrongMagicChangesNothing) {
  auto doc = BusyDocument();
  auto bytes = Bytes(*doc, DocumentKind::kWorkspace);
  // The file starts with a 4-byte length, then the magic at offsets 4 to 7, then the version at 8.
  // This changes the last magic character, and the bytes are loaded into the very document they
  // came from, so that a partly applied load would show in its settings or pictures.
  bytes[7] = 'X';
  auto before = CurrentSettings(*doc);
  auto report = LoadDocumentBytes(*doc, bytes, DocumentKind::kWorkspace);
  ASSERT_FALSE(report.ok());
  EXPECT_EQ(report.error().code, kInvalidWorkspace);
  EXPECT_EQ(CurrentSettings(*doc), before);
  EXPECT_EQ(doc->workspace().pictures().count(), 2);
  // Repairs the magic first, so that the version is the one thing left to refuse.
  bytes[7] = '1';
  bytes[8] = 6;  // a version from the future
  EXPECT_FALSE(LoadDocumentBytes(*doc, bytes, DocumentKind::kWorkspace).ok());
}

TEST(DocumentFileTest, EveryTruncationIsInvalidAndReadsNothingPastTheEnd) {
  auto doc = BusyDocument();
  auto bytes = Bytes(*doc, DocumentKind::kWorkspace);
  // The records end where the extension block begins; a file cut there is an older file.
  const size_t records = bytes.size() - ExtensionBlockBytes(doc->extension_settings()).size();
  for (size_t n = 0; n < bytes.size(); ++n) {
    // A cut exactly here is a complete file without an extension block and loads normally, so it
    // doesn't belong among the failures.
    if (n == records) continue;
    // An exact-size copy, so that ASan sees any read past the end.
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    // A fresh document for each length, so that nothing left by the previous attempt can influence
    // the next.
    auto loaded = MakeDocument();
    auto report = LoadDocumentBytes(*loaded, cut, DocumentKind::kWorkspace);
    // Fewer bytes than a block's magic after the records are not taken for a block.
    if (n > records && n < records + 4) {
      EXPECT_TRUE(report.ok()) << n;
      continue;
    }
    // From four bytes after the records on, the block's magic is recognised, and a block that then
    // ends early is an error like a record that ends early.
    ASSERT_FALSE(report.ok()) << n;
    EXPECT_THAT(report.error().message, testing::StartsWith("Invalid workspace file ("));
  }
  // A string length far beyond the end: the first picture's path.
  size_t settings = Bytes(*doc, DocumentKind::kSettings).size() -
                    ExtensionBlockBytes(doc->extension_settings()).size();
  // Skips two 32-bit values (8), output folder (260), FTP record (904), the title with its length
  // and terminating zero, and the custom text count (4). What stands there is the 32-bit length of
  // the first picture's path.
  size_t path_at = settings + 8 + 260 + 904 + 4 + doc->workspace().title().size() + 1 + 4;
  // So close to the top of 32 bits that adding an offset would wrap: 0x20 + 0xFFFFFFF0 gives 0x10,
  // which looks as if it fitted. The length has to be compared with the bytes that remain.
  uint32_t huge = 0xFFFFFFF0u;
  std::memcpy(&bytes[path_at], &huge, 4);
  auto loaded = MakeDocument();
  EXPECT_FALSE(LoadDocumentBytes(*loaded, bytes, DocumentKind::kWorkspace).ok());
  EXPECT_EQ(loaded->workspace().pictures().count(), 0);
}

TEST(DocumentFileTest, ImpossibleCountsAreRefusedWithTheirReason) {
  auto doc = BusyDocument();
  const auto good = Bytes(*doc, DocumentKind::kWorkspace);
  // The header takes 4 + 6 bytes and the layout a 4-byte size plus its record. One more 32-bit
  // value stands before the overlay count, in the same order as the three values OldWorkspace
  // writes after the layout for version 4.
  const size_t overlay_count_at = 4 + 6 + 4 + kGalleryLayoutSize + 4;
  const size_t picture_count_at = Bytes(*doc, DocumentKind::kSettings).size() -
                                  ExtensionBlockBytes(doc->extension_settings()).size() + 4;
  struct Case {
    size_t at;
    uint32_t value;
    const char* reason;
  };
  // The count is read as a signed number, so 0xFFFFFFFF is reported as -1 and a check against an
  // upper limit alone would let it pass. 8193 is the first picture count over the limit of 8192.
  for (const Case& c : {Case{overlay_count_at, 1u << 30, "an overlay count of 1073741824"},
                        Case{overlay_count_at, 0xFFFFFFFFu, "an overlay count of -1"},
                        Case{picture_count_at, 8193, "8193 pictures, more than 8192"}}) {
    // Each case starts from an undamaged copy, so one bad count can't hide the next.
    auto bytes = good;
    std::memcpy(&bytes[c.at], &c.value, 4);
    auto loaded = MakeDocument();
    auto report = LoadDocumentBytes(*loaded, bytes, DocumentKind::kWorkspace);
    ASSERT_FALSE(report.ok()) << c.reason;
    EXPECT_EQ(report.error().message, std::string("Invalid workspace file (") + c.reason + ")");
    EXPECT_EQ(report.error().code, kInvalidWorkspace);
  }

  // The same checks on a file read from disk, which ends inside its second picture.
  auto folder = MakePrivateTempFolder("tamo-doc-test");
  ASSERT_TRUE(folder.ok());
  const std::string path = *folder + "/cut.gw";
  const size_t block = ExtensionBlockBytes(doc->extension_settings()).size();
  // Leaves out the extension block and the last three bytes of the records, which puts the end of
  // the file inside the second picture.
  ASSERT_TRUE(WriteFileAtomic(path, std::span(good).first(good.size() - block - 3)).ok());
  auto report = LoadDocument(*MakeDocument(), path, DocumentKind::kWorkspace);
  ASSERT_FALSE(report.ok());
  EXPECT_THAT(report.error().message,
              testing::StartsWith("Invalid workspace file (picture 2 of 2"));
  std::filesystem::remove_all(*folder);
}

// Every number a key takes, at either end of its range, is kept exactly by saving and loading.
TEST(DocumentFileTest, NumbersAtTheEndsOfTheirRangesLoadUnchanged) {
  for (bool high : {false, true}) {
    auto doc = MakeDocument();
    // Creates overlay 1, since the overlay keys are listed as overlay.N and need an existing
    // overlay to be set on.
    ASSERT_TRUE(ApplySettingAssignment(*doc, "overlay.1.text=x").ok());
    std::vector<std::string> keys;
    for (const SettingInfo& s : ListSettings(kInstall)) {
      char kind[16];
      int low = 0, top = 0;
      // Picks the keys whose type reads as a word followed by "low to high"; others give fewer
      // than three conversions and are passed over. The width 15 leaves room in kind for the
      // terminating zero.
      if (std::sscanf(s.type.c_str(), "%15s %d to %d", kind, &low, &top) != 3) continue;
      if (s.name == "overlay.count") continue;
      std::string key = s.name;
      // "overlay." takes the positions 0 to 7, so the N at position 8 is replaced and
      // "overlay.N.text" would become "overlay.1.text".
      if (key.starts_with("overlay.N.")) key.replace(8, 1, "1");
      ASSERT_TRUE(SetSetting(*doc, key, std::to_string(high ? top : low)).ok()) << key;
      keys.push_back(key);
    }
    // If the wording of the types changed, the scan above would match nothing and the test would
    // pass without checking a single key. This lower bound prevents that.
    ASSERT_GT(keys.size(), 40u);
    auto loaded = MakeDocument();
    ASSERT_TRUE(
        LoadDocumentBytes(*loaded, Bytes(*doc, DocumentKind::kWorkspace), DocumentKind::kWorkspace)
            .ok());
    for (const std::string& key : keys) {
      // Compares with what the saved document reports, not with the text that was set, so the way
      // a number is printed doesn't matter here.
      EXPECT_EQ(GetSetting(*loaded, key).value(), GetSetting(*doc, key).value()) << key;
    }
  }
}

TEST(DocumentFileTest, AbortAfterTenOfAHundredKeepsTen) {
  auto doc = MakeDocument();
  for (int i = 0; i < 100; ++i) {
    doc->workspace().pictures().AddPictureFromWorkspace(
        Picture("/p/" + std::to_string(i) + ".jpg"));
  }
  auto bytes = Bytes(*doc, DocumentKind::kWorkspace);
  auto loaded = MakeDocument();
  std::vector<int> seen;
  DocumentLoadOptions options;
  // Called with the number of pictures read so far, counted from 1. It returns true for 1 to 9 and
  // false for 10, and since the tenth picture is already in the list by then, it is kept.
  options.progress = [&](int read, int total) {
    EXPECT_EQ(total, 100);
    seen.push_back(read);
    return read < 10;
  };
  auto report = LoadDocumentBytes(*loaded, bytes, DocumentKind::kWorkspace, options);
  // Stopping early counts as a successful load; the aborted flag is what tells the caller that the
  // list is incomplete.
  ASSERT_TRUE(report.ok());
  EXPECT_TRUE(report->aborted);
  EXPECT_EQ(seen.size(), 10u);
  EXPECT_EQ(loaded->workspace().pictures().count(), 10);
  EXPECT_EQ(loaded->workspace().pictures().At(9).source_path, "/p/9.jpg");
  // The loader is woken for the ten.
  EXPECT_TRUE(loaded->workspace().pictures().IsPictureLoaded(0) == false);
}

// Hand-built files of the older versions, written from the format's tables.
class OldFile {
 public:
  // Writes the 10-byte header: a 32-bit length of 6, the four magic characters, the version and a
  // zero byte. Records must be added afterwards in file order, because the writer only appends.
  explicit OldFile(int version) : version_(version) {
    out_.U32(6);
    out_.Raw("TPR1", 4);
    out_.U8(static_cast<uint8_t>(version));
    out_.U8(0);
  }
  ByteWriter& out() { return out_; }
  int version() const { return version_; }
  // A record chunk of `size` bytes with int32 values at given offsets and texts.
  void Chunk(size_t size, std::vector<std::pair<size_t, int32_t>> ints,
             std::vector<std::pair<size_t, std::string>> texts = {}) {
    // Starting from zeros gives the copied texts their terminating zero and leaves fields that
    // aren't mentioned at 0. Offsets must leave room for their value inside size.
    std::vector<uint8_t> bytes(size, 0);
    for (auto [at, v] : ints) std::memcpy(&bytes[at], &v, 4);
    for (auto& [at, t] : texts) std::memcpy(&bytes[at], t.data(), t.size());
    out_.U32(static_cast<uint32_t>(size));
    out_.Raw(bytes);
  }

 private:
  int version_;
  ByteWriter out_;
};

// Navigation of versions 1-2: 5 paths at 0, 5 texts at 1300, 5 enables at 2600, bits at 2620.
void OldNavigation(std::vector<std::pair<size_t, int32_t>>& ints,
                   std::vector<std::pair<size_t, std::string>>& texts, size_t base) {
  texts.push_back({base + 0, "*\\Blue\\first.gif"});
  // The texts start after five paths of 260 bytes, at 1300, and index 3 lies 780 further on.
  // Version 3 and later keep this table elsewhere, so the same "Onward" is written separately
  // there.
  texts.push_back({base + 1300 + 3 * 260, "Onward"});
  // Enables all but the second button, so that a shifted or inverted reading of the five flags
  // would show.
  for (int k = 0; k < 5; ++k) ints.push_back({base + 2600 + 4 * k, k != 1});
  ints.push_back({base + 2620, 0x2});
}

std::vector<uint8_t> OldWorkspace(int version) {
  OldFile f(version);
  const bool old_layout = version < 3;
  std::vector<std::pair<size_t, int32_t>> ints = {{0, 2}, {4, 6}, {8, 3}, {12, 0x112233}, {16, 1}};
  // The old layout has 28 bytes, then 2624 of navigation, then the title at 2652; the newer one
  // has it at 4300. Both records end 256 bytes later, at 2908 and 4556.
  std::vector<std::pair<size_t, std::string>> texts = {{old_layout ? 2652u : 4300u, "Old title"}};
  if (old_layout) {
    OldNavigation(ints, texts, 28);
  } else {
    texts.push_back({28 + 2080 + 3 * 260, "Onward"});
  }
  f.Chunk(old_layout ? 2908 : 4556, ints, texts);
  // Version 4 adds the overlay section, here an empty one: the middle value is the overlay count.
  // Earlier versions go straight from the layout to the effects.
  if (version >= 4) {
    f.out().U32(0);
    f.out().I32(0);
    f.out().I32(-1);
  }
  // Effects with the old resize flags: normal "crop" off, fixed width only.
  f.Chunk(152, {{4 + 60, 0}, {4 + 64, 1}, {4 + 68, 0}, {80 + 60, 1}});
  // The 3 at offset 308 is the legacy navigation placement of the image pages, as the 1 at offset
  // 16 is in the layout. The two differ so that a mix-up is noticed.
  std::vector<std::pair<size_t, int32_t>> image = {{0, 640}, {4, 480}, {8, 70}, {12, 2}, {308, 3}};
  std::vector<std::pair<size_t, std::string>> image_texts;
  if (old_layout) OldNavigation(image, image_texts, 312);
  f.Chunk(old_layout ? 312 + 2624 : 4584, image, image_texts);
  // An older, 200 bytes shorter advanced record; its last 16 bytes are the font size indices.
  f.Chunk(5516, {{892, 9}, {5500, 8}}, {{0, "start.html"}});
  f.Chunk(24, {{12, 0}});
  ByteWriter& out = f.out();
  out.U32(0);
  out.U32(2);
  out.Field("/old/out", 260);
  if (version >= 2) {
    std::vector<uint8_t> ftp(904, 0);
    std::memcpy(ftp.data(), "ftp.old.net", 11);
    out.Raw(ftp);
  }
  // From version 4 on the full title is stored by itself and wins over the layout's "Old title",
  // which is all that earlier files have.
  if (version >= 4) out.String("Full title");
  for (int i = 0; i < 2; ++i) {
    std::string path = "C:\\Old\\" + std::to_string(i) + ".jpg";
    // Versions 1 and 2 keep path and captions in fields of fixed size, 260, 64 and 256 bytes; from
    // version 3 on they are strings with a length.
    if (version >= 3) {
      out.String(path);
      out.String("short" + std::to_string(i));
      out.String("long" + std::to_string(i));
    } else {
      out.Field(path, 260);
      out.Field("short" + std::to_string(i), 64);
      out.Field("long" + std::to_string(i), 256);
    }
    if (version >= 2) {
      out.I32(7);
      out.I32(-7);
    }
    if (version >= 3) {
      out.String("link");
      // Gives the pictures different rotations, 1 and 2, so the value expected for the second
      // picture can't come from the first.
      out.U8(static_cast<uint8_t>(i + 1));
    }
  }
  return std::move(out.bytes());
}

TEST(DocumentFileTest, OlderVersionsLoadWithTheirDifferences) {
  for (int version = 1; version <= 4; ++version) {
    SCOPED_TRACE(version);
    auto doc = MakeDocument();
    // None of these files contains an overlay, and below version 4 there isn't even a section for
    // them. The load itself has to remove this one.
    ASSERT_TRUE(ApplySettingAssignment(*doc, "overlay.1.text=left over").ok());
    auto report = LoadDocumentBytes(*doc, OldWorkspace(version), DocumentKind::kWorkspace);
    ASSERT_TRUE(report.ok()) << report.error().message;
    const Workspace& ws = doc->workspace();
    EXPECT_EQ(ws.layout().rows, 2);
    EXPECT_EQ(ws.layout().columns, 6);
    EXPECT_EQ(ws.layout().gallery_type, kGalleryBottomFrame);
    EXPECT_EQ(TextOf(ws.layout().navigation.text[3]), "Onward");
    // The placement moves from the legacy field below version 4.
    EXPECT_EQ(ws.layout().navigation.placement, version < 4 ? 1 : 0);
    EXPECT_EQ(doc->image_settings().navigation.placement, version < 4 ? 3 : 0);
    EXPECT_EQ(doc->image_settings().width, 640);
    EXPECT_EQ(ws.title(), version >= 4 ? "Full title" : "Old title");
    EXPECT_TRUE(doc->overlays().objects().empty());
    EXPECT_EQ(ws.custom_text_count(), 0);
    EXPECT_EQ(ws.output_folder(), "/old/out");
    EXPECT_EQ(FieldText(doc->ftp().server), version >= 2 ? "ftp.old.net" : "");
    // The shorter advanced record keeps its tail's defaults.
    EXPECT_EQ(TextOf(ws.advanced().index_page), "start.html");
    EXPECT_EQ(ws.advanced().cell_spacing, 9);
    EXPECT_EQ(ws.advanced().font_size_index[0], 8);
    EXPECT_EQ(ws.advanced().in_subfolder[kGraphicsFolder], 1);
    // Old effect flags become resize modes below version 4.
    auto effects = doc->effects().Snapshot();
    if (version < 4) {
      // The flags written at 4 + 60, 4 + 64 and 4 + 68 are 0, 1 and 0, and the single one that is
      // set stands for a fixed width.
      EXPECT_EQ(effects.normal.resize_mode, static_cast<int32_t>(ResizeMode::kFixedWidth));
    }
    if (version < 3) {
      const NavigationSetup& nav = ws.layout().navigation;
      // The stored "*\Blue\first.gif" is resolved against the installation's Navigation folder and
      // its backslashes are turned round. Picture paths are treated differently: "C:\Old\1.jpg" is
      // expected unchanged below.
      EXPECT_EQ(TextOf(nav.image[0]), "/opt/tamo/Navigation/Blue/first.gif");
      EXPECT_EQ(nav.enabled[1], 0);
      EXPECT_EQ(nav.enabled[4], 1);
      // The old record has five buttons, so index 5 has no stored value and is off. Hue and
      // lightness aren't in the record either and take the values expected here.
      EXPECT_EQ(nav.enabled[5], 0);
      EXPECT_EQ(nav.hue, -1);
      EXPECT_EQ(nav.lightness, 1000);
    }
    ASSERT_EQ(ws.pictures().count(), 2);
    const PictureEntry& p = ws.pictures().At(1);
    EXPECT_EQ(p.source_path, "C:\\Old\\1.jpg");
    EXPECT_EQ(p.long_caption, "long1");
    EXPECT_EQ(p.crop_x, version >= 2 ? 7 : 0);
    EXPECT_EQ(p.custom_link, version >= 3 ? "link" : "");
    EXPECT_EQ(p.rotation_requested, version >= 3 ? 2 : 0);
  }
}

std::string TempFolder() {
  auto folder = MakePrivateTempFolder("tamo-doc-test");
  EXPECT_TRUE(folder.ok());
  return *folder;
}

TEST(DocumentFileTest, SaveAndLoadFilesWithTheirPaths) {
  std::string folder = TempFolder();
  auto doc = BusyDocument();
  std::string path = folder + "/g.gw";
  ASSERT_TRUE(SaveDocument(*doc, path, DocumentKind::kWorkspace).ok());
  EXPECT_EQ(doc->workspace().workspace_path(), path);
  auto loaded = MakeDocument();
  ASSERT_TRUE(LoadDocument(*loaded, path, DocumentKind::kWorkspace).ok());
  EXPECT_EQ(loaded->workspace().workspace_path(), path);
  // Loads into a document that already holds two pictures, so the count checked at the end shows
  // that opening the file comes before any clearing.
  auto missing = LoadDocument(*loaded, folder + "/none.gw", DocumentKind::kWorkspace);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().message,
            "Can't open workspace file (" + folder + "/none.gw: No such file or directory)");
  // Nothing changes when the file cannot be read.
  EXPECT_EQ(loaded->workspace().pictures().count(), 2);
}

TEST(DocumentFileTest, AFailedSaveLeavesThePreviousFile) {
  std::string folder = TempFolder();
  std::string path = folder + "/g.gw";
  auto doc = BusyDocument();
  ASSERT_TRUE(SaveDocument(*doc, path, DocumentKind::kWorkspace).ok());
  auto before = ReadWholeFile(path);
  ASSERT_TRUE(before.ok());
  // A disk that fills up: no file may grow past 4 KiB while saving a larger workspace.
  for (int i = 0; i < 50; ++i) {
    // Each picture brings 100 characters of short and 106 of long caption. The captions of the 50
    // alone come to 10300 bytes, well over the limit set below.
    doc->workspace().pictures().AddPictureFromWorkspace(
        Picture("/more/" + std::to_string(i), std::string(100, 'c')));
  }
  struct rlimit old_limit;
  getrlimit(RLIMIT_FSIZE, &old_limit);
  struct rlimit small = old_limit;
  // Lowers just the soft limit. The hard limit stays as it was, so the process may raise the soft
  // one again afterwards.
  small.rlim_cur = 4096;
  // By default this signal ends the process when a write passes the limit. Ignored, it lets the
  // write fail with an error that SaveDocument can return. It must be in place before the limit
  // is.
  auto old_handler = signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  Status s = SaveDocument(*doc, path, DocumentKind::kWorkspace);
  // Undone before any check, so that a failing expectation or a later test doesn't run under the
  // small limit.
  setrlimit(RLIMIT_FSIZE, &old_limit);
  signal(SIGXFSZ, old_handler);
  EXPECT_FALSE(s.ok());
  auto after = ReadWholeFile(path);
  ASSERT_TRUE(after.ok());
  EXPECT_EQ(*after, *before);
}

}  // namespace
}  // namespace tamo
