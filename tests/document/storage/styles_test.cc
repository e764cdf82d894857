/*
 * Checks how styles are listed and loaded, how default settings are found, saved and restored, and
 * how picture paths move to another folder. The style tests work on real files in a temporary
 * folder with an installation half and a user half. A settings file is made by saving a document
 * with a chosen row count, so the row count found after a later load tells which file was read.
 * Stored FTP settings go through a preferences store under the same temporary folder. The
 * relocation test needs no files and works on path text and an in-memory picture list.
 */
#include "document/storage/styles.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "document/fixed_text.h"
#include "document/relocate_pictures.h"
#include "document/storage/settings_keys.h"
#include "document/storage/stored_ftp_settings.h"
#include "platform/file_io.h"

namespace tamo {
namespace {

namespace fs = std::filesystem;

class StylesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto folder = MakePrivateTempFolder("tamo-styles-test");
    ASSERT_TRUE(folder.ok());
    root_ = *folder;
    install_ = root_ + "/install";
    user_ = root_ + "/user";
    fs::create_directories(install_ + "/Styles");
    fs::create_directories(user_ + "/Styles");
  }
  void TearDown() override { fs::remove_all(root_); }

  std::unique_ptr<GalleryDocument> Doc() {
    auto doc = GalleryDocument::Create(install_, "/out");
    EXPECT_TRUE(doc.ok());
    return std::move(doc).value();
  }
  // A settings file whose layout has `rows` rows.
  void WriteStyle(const std::string& path, int rows) {
    auto doc = Doc();
    ASSERT_TRUE(SetSetting(*doc, "layout.rows", std::to_string(rows)).ok());
    ASSERT_TRUE(SaveDocument(*doc, path, DocumentKind::kSettings).ok());
  }

  // Each call makes a new store object over the same path below root_, so the tests stay off the
  // real preferences of whoever runs them.
  PreferencesStore Store() const { return PreferencesStore(root_ + "/config/registry"); }

  std::string root_, install_, user_;
};

TEST_F(StylesTest, DefaultComesFirstThenNameOrder) {
  std::string styles = install_ + "/Styles";
  // Made out of name order: the list must not depend on the order the file system keeps.
  for (const char* name : {"Zebra", "default", "Blue"}) {
    // The lower-case "default" must be listed as "Default", while its path keeps the spelling on
    // disk.
    WriteStyle(styles + "/" + name + ".gs", 2);
  }
  // Blue alone gets a picture with its own base name, so the other two must have an empty preview
  // path. Neither the picture nor notes.txt may become an entry of its own.
  WriteFileAtomic(styles + "/Blue.jpg", std::string_view("jpeg")).ok();
  WriteFileAtomic(styles + "/notes.txt", std::string_view("x")).ok();
  std::vector<StyleEntry> list = ListStylesInFolder(styles);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].name, "Default");
  EXPECT_EQ(list[0].path, styles + "/default.gs");
  EXPECT_EQ(list[1].name, "Blue");
  EXPECT_EQ(list[2].name, "Zebra");
  for (const StyleEntry& e : list) {
    EXPECT_EQ(e.preview_path, e.name == "Blue" ? styles + "/Blue.jpg" : "") << e.name;
  }
  // A missing folder gives an empty list, not an error, so a user without a Styles folder is no
  // special case.
  EXPECT_TRUE(ListStylesInFolder(root_ + "/missing").empty());
}

TEST_F(StylesTest, UserStylesComeBeforeAndHideInstalledOnes) {
  WriteStyle(install_ + "/Styles/Default.gs", 2);
  WriteStyle(install_ + "/Styles/Blue.gs", 2);
  // Four files give three entries: this Blue replaces the installed one, which the path check
  // below confirms.
  WriteStyle(user_ + "/Styles/Blue.gs", 7);
  WriteStyle(user_ + "/Styles/Mine.gs", 3);
  std::vector<StyleEntry> list = ListStyles(install_, user_);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].name, "Default");
  // The look-up ignores letter case: "blue" finds the entry named "Blue".
  const StyleEntry* blue = FindStyle(list, "blue");
  ASSERT_NE(blue, nullptr);
  EXPECT_EQ(blue->path, user_ + "/Styles/Blue.gs");
  EXPECT_EQ(FindStyle(list, "Red"), nullptr);
}

TEST_F(StylesTest, AStyleKeepsPicturesAndTitleAndMarksTheWorkspace) {
  WriteStyle(install_ + "/Styles/Blue.gs", 7);
  auto doc = Doc();
  doc->workspace().SetTitle("Trip");
  WorkspacePicture p;
  p.path = "/p/a.jpg";
  doc->workspace().pictures().AddPictureFromWorkspace(p);
  // A new workspace starts with this flag set, so it is cleared here to show that LoadStyle sets
  // it again.
  doc->workspace().flags().full_rebuild_needed[kFullBuild] = false;
  ASSERT_TRUE(LoadStyle(*doc, install_ + "/Styles/Blue.gs").ok());
  EXPECT_EQ(doc->workspace().layout().rows, 7);
  EXPECT_EQ(doc->workspace().title(), "Trip");
  EXPECT_EQ(doc->workspace().pictures().count(), 1);
  EXPECT_EQ(doc->workspace().output_folder(), "/out");
  EXPECT_TRUE(doc->workspace().flags().workspace_modified);
  EXPECT_TRUE(doc->workspace().flags().full_rebuild_needed[kFullBuild]);
  // A failed style still marks the workspace.
  doc->workspace().flags().workspace_modified = false;
  EXPECT_FALSE(LoadStyle(*doc, install_ + "/Styles/None.gs").ok());
  EXPECT_TRUE(doc->workspace().flags().workspace_modified);
}

TEST_F(StylesTest, DefaultSettingsAreTheUsersFirstAndFactoryRestoresThem) {
  // Four rows mark the installation's default file and three the factory file, so each later row
  // count names its source.
  WriteStyle(install_ + "/default.gs", 4);
  WriteStyle(install_ + "/fd.gs", 3);
  auto doc = Doc();
  // The user folder has no default.gs yet, so the installation's file is the fallback.
  EXPECT_EQ(DefaultSettingsPath(install_, user_), install_ + "/default.gs");
  ASSERT_TRUE(LoadDefaultSettings(*doc, user_, Store()).ok());
  EXPECT_EQ(doc->workspace().layout().rows, 4);

  ASSERT_TRUE(SetSetting(*doc, "layout.rows", "9").ok());
  // The folder "new" does not exist yet; saving has to create it. From then on its default.gs wins
  // over the installed one.
  ASSERT_TRUE(SaveDefaultSettings(*doc, user_ + "/new").ok());
  EXPECT_EQ(DefaultSettingsPath(install_, user_ + "/new"), user_ + "/new/default.gs");

  // Restore Factory Settings, then New Workspace: the factory settings.
  ASSERT_TRUE(RestoreFactorySettings(*doc, user_ + "/new").ok());
  auto fresh = Doc();
  ASSERT_TRUE(SetSetting(*fresh, "layout.title", "Old").ok());
  // The order matters: NewWorkspace resets the workspace first, then the default settings are laid
  // over it.
  fresh->workspace().NewWorkspace();
  ASSERT_TRUE(LoadDefaultSettings(*fresh, user_ + "/new", Store()).ok());
  // Three rows can come only from fd.gs, since the installation's default.gs has four and the
  // user's saved file had nine.
  EXPECT_EQ(fresh->workspace().layout().rows, 3);
  EXPECT_EQ(fresh->workspace().title(), "My Gallery");
  // A missing default file changes nothing.
  ASSERT_TRUE(SetSetting(*fresh, "layout.rows", "6").ok());
  fs::remove(install_ + "/default.gs");
  // Neither folder has a default.gs now. The load fails even though fd.gs is still there, so the
  // factory file is not a silent fallback, and the six rows set above stay.
  EXPECT_FALSE(LoadDefaultSettings(*fresh, root_ + "/nobody", Store()).ok());
  EXPECT_EQ(fresh->workspace().layout().rows, 6);
}

// New Workspace takes the login and flags of the store; the store never keeps a password, and
// the remote directory comes only from a workspace file.
TEST_F(StylesTest, DefaultSettingsTakeTheStoredFtpSettings) {
  WriteStyle(install_ + "/default.gs", 4);
  FtpSettings typed;
  ASSERT_TRUE(SetFieldText(typed.server, "ftp.example.org").ok());
  ASSERT_TRUE(SetFieldText(typed.user_name, "me").ok());
  ASSERT_TRUE(SetFieldText(typed.remote_directory, "www/trip").ok());
  ASSERT_TRUE(SetScrambledPassword(typed, "pw-in-memory").ok());
  typed.port = 2121;
  // The extra bit beside the two named flags checks that the whole flags value survives the store,
  // not just the named bits.
  typed.flags = kFtpPassive | kFtpRememberPassword | 0x100;
  PreferencesStore store = Store();
  ASSERT_TRUE(WriteStoredFtpSettings(store, typed).ok());
  // The raw bytes are read because loading the settings back could not tell a password that was
  // never written from one that was written and then ignored. The password field must be all zeros
  // even with kFtpRememberPassword set.
  auto raw = store.ReadValue("FTPData", StoreValueType::kBinary, kFtpDataSize);
  ASSERT_TRUE(raw.ok());
  EXPECT_TRUE(std::all_of(raw->begin() + kFtpPasswordOffset,
                          raw->begin() + kFtpPasswordOffset + kFtpPasswordSize,
                          [](uint8_t b) { return b == 0; }));

  auto doc = Doc();
  ASSERT_TRUE(LoadDefaultSettings(*doc, user_, store).ok());
  const FtpSettings& got = doc->ftp();
  EXPECT_EQ(FieldText(got.server), "ftp.example.org");
  EXPECT_EQ(FieldText(got.user_name), "me");
  // The typed directory "www/trip" went into WriteStoredFtpSettings, yet none comes back.
  EXPECT_EQ(FieldText(got.remote_directory), "");
  EXPECT_EQ(got.port, 2121);
  EXPECT_EQ(got.flags, typed.flags);
  EXPECT_TRUE(std::all_of(std::begin(got.password), std::end(got.password),
                          [](char c) { return c == '\0'; }));

  // A failed settings load still takes them (and the title).
  auto other = Doc();
  fs::remove(install_ + "/default.gs");
  EXPECT_FALSE(LoadDefaultSettings(*other, root_ + "/nobody", store).ok());
  EXPECT_EQ(FieldText(other->ftp().server), "ftp.example.org");
}

// A prefix matches only up to a separator: "C:\Photos" covers "C:\Photos\a.jpg" but not
// "C:\Photos2\a.jpg". Backslash and slash count as equal, a trailing separator on either prefix
// makes no difference, and the moved path comes out with slashes. A path equal to the prefix
// becomes the new prefix itself.
TEST(RelocateTest, PrefixesMatchWholeComponentsWithEitherSeparator) {
  struct Case {
    const char* path;
    const char* old_prefix;
    const char* new_prefix;
    const char* expected;  // nullptr: not below the prefix
  } cases[] = {
      {"C:\\Photos\\2019\\a.jpg", "C:\\Photos", "/home/u/Photos", "/home/u/Photos/2019/a.jpg"},
      {"C:\\Photos\\a.jpg", "C:/Photos/", "/p", "/p/a.jpg"},
      {"C:\\Photos2\\a.jpg", "C:\\Photos", "/p", nullptr},
      {"c:\\photos\\a.jpg", "C:\\Photos", "/p", nullptr},  // letters compare exactly
      {"/old/x/a.jpg", "/old", "/new/", "/new/x/a.jpg"},
      {"/old", "/old", "/new", "/new"},
  };
  for (const Case& c : cases) {
    auto moved = RelocatedPath(c.path, c.old_prefix, c.new_prefix);
    if (c.expected) {
      // The assertion stops the test here, because dereferencing an empty optional on the next
      // line would be undefined.
      ASSERT_TRUE(moved.has_value()) << c.path;
      EXPECT_EQ(*moved, c.expected);
    } else {
      EXPECT_FALSE(moved.has_value()) << c.path;
    }
  }
  // Declared before the list that is given its address, so it is destroyed after that list.
  ChangeFlags flags;
  PictureList pictures(nullptr, &flags);
  for (const char* p : {"C:\\Photos\\a.jpg", "/else/b.jpg"}) {
    WorkspacePicture w;
    w.path = p;
    pictures.AddPictureFromWorkspace(w);
  }
  // The new prefix has 261 characters and would give a path of 267, which is refused. The picture
  // must keep its old path after the failure.
  EXPECT_FALSE(RelocatePictures(pictures, "C:\\Photos", "/" + std::string(260, 'n')).ok());
  EXPECT_EQ(pictures.At(0).source_path, "C:\\Photos\\a.jpg");
  auto moved = RelocatePictures(pictures, "C:\\Photos", "/home/u/p");
  ASSERT_TRUE(moved.ok());
  // The result counts only pictures that moved; "/else/b.jpg" is not below the prefix and stays as
  // it was.
  EXPECT_EQ(*moved, 1);
  EXPECT_EQ(pictures.At(0).source_path, "/home/u/p/a.jpg");
  EXPECT_EQ(pictures.At(1).source_path, "/else/b.jpg");
}

}  // namespace
}  // namespace tamo
