// The extension block after the last record: settings the records have no field for.
#include <gtest/gtest.h>

#include <cstring>

#include "document/storage/byte_stream.h"
#include "document/storage/document_file.h"
#include "document/storage/extension_settings.h"
#include "document/storage/settings_keys.h"

namespace tamo {
namespace {

std::unique_ptr<GalleryDocument> MakeDocument() {
  auto doc = GalleryDocument::Create("/opt/tamo", "/home/u/out");
  EXPECT_TRUE(doc.ok());
  return std::move(doc).value();
}

std::vector<uint8_t> Bytes(GalleryDocument& doc, DocumentKind kind) {
  auto bytes = DocumentBytes(doc, kind);
  EXPECT_TRUE(bytes.ok());
  return std::move(bytes).value();
}

// A document whose extension settings all differ from the new ones, with two pictures.
std::unique_ptr<GalleryDocument> ChangedDocument() {
  // The first three keys live in the extension block. layout.rows belongs to an ordinary record
  // and shows whether the records were read when the block is missing.
  auto doc = MakeDocument();
  for (const char* kv : {"image.auto_orient=0", "image.convert_to_srgb=0",
                         "advanced.retain_jpeg_markers.remove_private=0", "layout.rows=7"}) {
    EXPECT_TRUE(ApplySettingAssignment(*doc, kv).ok()) << kv;
  }
  for (const char* path : {"/p/a.jpg", "/p/b.jpg"}) {
    WorkspacePicture p;
    p.path = path;
    doc->workspace().pictures().AddPictureFromWorkspace(std::move(p));
  }
  return doc;
}

void Append(std::vector<uint8_t>& out, const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  out.insert(out.end(), p, p + size);
}

// Appends one entry: a 16-bit name length, the name without a terminating zero, a 32-bit value
// length and the value. "image.auto_orient" with an int32 takes 2 + 17 + 4 + 4 = 27 bytes.
void AppendEntry(std::vector<uint8_t>& out, std::string_view name, std::vector<uint8_t> value) {
  uint16_t n = static_cast<uint16_t>(name.size());
  Append(out, &n, 2);
  Append(out, name.data(), name.size());
  uint32_t v = static_cast<uint32_t>(value.size());
  Append(out, &v, 4);
  Append(out, value.data(), value.size());
}

TEST(ExtensionBlockTest, NewDocumentsAndFilesWithTheBlockAndOldFilesWithout) {
  auto fresh = MakeDocument();
  // New documents start with the new values, whereas a file without a block yields the old ones.
  // The two sets must be kept apart, or old galleries would change their look on loading.
  EXPECT_EQ(fresh->extension_settings(), NewExtensionSettings());
  EXPECT_EQ(GetSetting(*fresh, "image.auto_orient").value(), "1");
  EXPECT_EQ(GetSetting(*fresh, "advanced.retain_jpeg_markers").value(), "1");

  auto doc = ChangedDocument();
  for (DocumentKind kind : {DocumentKind::kWorkspace, DocumentKind::kSettings}) {
    auto bytes = Bytes(*doc, kind);
    // The block is the last thing in both kinds of file, so its size, taken from the end, gives
    // the place where the records stop.
    const size_t records = bytes.size() - ExtensionBlockBytes(doc->extension_settings()).size();
    auto loaded = MakeDocument();
    auto report = LoadDocumentBytes(*loaded, bytes, kind);
    ASSERT_TRUE(report.ok()) << report.error().message;
    EXPECT_TRUE(report->warnings.empty());
    EXPECT_EQ(CurrentSettings(*loaded), CurrentSettings(*doc));

    // What a reader of format 5 reads is the whole file of an older writer: old values.
    std::vector<uint8_t> old(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(records));
    // This document begins with the new values, so the loader has to replace them actively when it
    // finds no block.
    auto from_old = MakeDocument();
    ASSERT_TRUE(LoadDocumentBytes(*from_old, old, kind).ok());
    EXPECT_EQ(from_old->extension_settings(), OldExtensionSettings());
    EXPECT_EQ(GetSetting(*from_old, "layout.rows").value(), "7");
  }
  // Import Settings of a workspace file reaches the block behind its pictures.
  auto imported = MakeDocument();
  ASSERT_TRUE(
      LoadDocumentBytes(*imported, Bytes(*doc, DocumentKind::kWorkspace), DocumentKind::kSettings)
          .ok());
  EXPECT_EQ(imported->extension_settings(), doc->extension_settings());
  EXPECT_EQ(imported->workspace().pictures().count(), 0);
}

TEST(ExtensionBlockTest, AbortedLoadStillTakesTheBlock) {
  auto doc = ChangedDocument();
  auto loaded = MakeDocument();
  DocumentLoadOptions options;
  // Stops at the first call, after one of two pictures. The second must still be read past,
  // without being added, because the block begins behind it.
  options.progress = [](int, int) { return false; };
  auto report = LoadDocumentBytes(*loaded, Bytes(*doc, DocumentKind::kWorkspace),
                                  DocumentKind::kWorkspace, options);
  ASSERT_TRUE(report.ok());
  EXPECT_TRUE(report->aborted);
  EXPECT_EQ(loaded->workspace().pictures().count(), 1);
  EXPECT_EQ(loaded->extension_settings(), doc->extension_settings());
}

TEST(ExtensionBlockTest, UnknownEntriesAreSkippedAndBrokenBlocksRefused) {
  auto doc = MakeDocument();
  auto bytes = Bytes(*doc, DocumentKind::kSettings);
  // Cuts the block off, so that with_block can attach blocks of its own to otherwise valid
  // records.
  const size_t records = bytes.size() - ExtensionBlockBytes(doc->extension_settings()).size();
  bytes.resize(records);

  // The count is written as given and isn't derived from the entries, which lets a case claim more
  // entries than it contains.
  auto with_block = [&](uint8_t version, uint32_t count, const std::vector<uint8_t>& entries) {
    std::vector<uint8_t> file = bytes;
    Append(file, kExtensionMagic, 4);
    file.push_back(version);
    Append(file, &count, 4);
    Append(file, entries.data(), entries.size());
    return file;
  };
  std::vector<uint8_t> entries;
  // The value length alone tells the reader how far to skip an unknown entry. The valid entry
  // added last is found only if both skips end at the right byte.
  AppendEntry(entries, "incremental.something_later", {1, 2, 3, 4, 5, 6, 7});
  AppendEntry(entries, "image.convert_to_srgb", {9, 9});  // not an int32: skipped, said
  AppendEntry(entries, "image.auto_orient", {0, 0, 0, 0});
  // A later block version with entries this program does not know still gives the known ones.
  auto loaded = MakeDocument();
  auto report = LoadDocumentBytes(*loaded, with_block(7, 3, entries), DocumentKind::kSettings);
  ASSERT_TRUE(report.ok()) << report.error().message;
  EXPECT_EQ(loaded->extension_settings().auto_orient, 0);
  // A refused value leaves the old setting, not the new one, since a loaded file starts from the
  // old values.
  EXPECT_EQ(loaded->extension_settings().convert_to_srgb, OldExtensionSettings().convert_to_srgb);
  // The one warning is for the value of the wrong size; the unknown name is passed over silently.
  ASSERT_EQ(report->warnings.size(), 1u);

  struct Case {
    const char* what;
    std::vector<uint8_t> file;
  };
  std::vector<uint8_t> long_name;
  AppendEntry(long_name, std::string(200, 'k'), {0, 0, 0, 0});
  // The first two claim entries that the bytes can't hold, so the count mustn't be relied on
  // before the entries are read. The third is complete and well formed, and its 200-character name
  // is the sole reason to refuse it.
  for (const Case& c : {Case{"more entries than there are", with_block(1, 4, entries)},
                        Case{"a hostile count", with_block(1, 0xFFFFFFFFu, {})},
                        Case{"a name past its bound", with_block(1, 1, long_name)}}) {
    auto d = MakeDocument();
    auto r = LoadDocumentBytes(*d, c.file, DocumentKind::kSettings);
    ASSERT_FALSE(r.ok()) << c.what;
    EXPECT_EQ(r.error().message, "Invalid workspace file (an unreadable extension block)");
  }
  // Bytes after the records that are no block are left alone, as older readers leave them.
  std::vector<uint8_t> junk = bytes;
  // Eight bytes are enough to compare a magic, so this is a mismatch and not a file that is too
  // short. It loads with the old values and one warning.
  Append(junk, "junkjunk", 8);
  auto d = MakeDocument();
  auto r = LoadDocumentBytes(*d, junk, DocumentKind::kSettings);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(d->extension_settings(), OldExtensionSettings());
  EXPECT_EQ(r->warnings.size(), 1u);
}

}  // namespace
}  // namespace tamo
