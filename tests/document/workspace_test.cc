/*
 * Checks the workspace's starting values, its limits on text and paths, what a new workspace
 * resets, and when changes are noticed. The layout and advanced settings are edited in place
 * through references, and copying them out or in makes that state the new unchanged one. The
 * stored copies differ from the ones in memory, as paths inside the installation folder are
 * shortened or left empty and filled in again on the way back.
 */
#include "document/workspace.h"

#include <gtest/gtest.h>

#include "document/fixed_text.h"
#include "document/record_bytes.h"

namespace tamo {
namespace {

std::unique_ptr<Workspace> MakeWorkspace() {
  auto ws = Workspace::Create("/opt/tamo", "/home/u/Pictures/Tamo/output");
  EXPECT_TRUE(ws.ok());
  return std::move(ws).value();
}

TEST(WorkspaceTest, StartsAtTheFactoryDefaults) {
  auto ws = MakeWorkspace();
  EXPECT_EQ(ws->title(), "My Gallery");
  EXPECT_EQ(TextOf(ws->layout().title), "My Gallery");
  EXPECT_EQ(ws->layout().rows, 3);
  EXPECT_EQ(TextOf(ws->advanced().encoding), "utf-8");
  EXPECT_EQ(ws->preferences().startup_bits, kPreloadVisibleOnly);
  EXPECT_EQ(ws->custom_text_count(), 0);
  EXPECT_TRUE(ws->flags().full_rebuild_needed[kFullBuild]);
  EXPECT_FALSE(ws->LayoutChanged());

  // Both paths have a length limit: an installation folder of 241 characters and an output folder
  // of 260 are each refused at creation.
  EXPECT_FALSE(Workspace::Create("/" + std::string(240, 'i'), "/out").ok());
  EXPECT_FALSE(Workspace::Create("/opt/tamo", "/" + std::string(259, 'o')).ok());
}

TEST(WorkspaceTest, TheLayoutKeepsWhatFitsOfALongTitle) {
  auto ws = MakeWorkspace();
  std::string title(300, 't');
  ws->SetTitle(title);
  EXPECT_EQ(ws->title(), title);
  // The workspace keeps all 300 characters, while the layout's fixed field has room for 255 bytes
  // of text.
  EXPECT_EQ(TextOf(ws->layout().title), std::string(255, 't'));
  // Cut between characters: 127 two-byte characters plus a third that would straddle byte 255.
  std::string accents;
  for (int i = 0; i < 130; ++i) accents += "\xC3\xA9";
  ws->SetTitle(accents);
  EXPECT_EQ(TextOf(ws->layout().title), accents.substr(0, 254));
}

TEST(WorkspaceTest, NewWorkspaceEmptiesPicturesButKeepsTheOutputFolder) {
  auto ws = MakeWorkspace();
  ASSERT_EQ(ws->pictures().AddPictureByUser("/p/a.jpg"), kPictureAdded);
  ws->SetTitle("Trip");
  ws->SetWorkspacePath("/p/trip.gw");
  for (int i = 0; i < 25; ++i) ws->AddCustomText();
  // The count stops at 20, and the five further calls add nothing.
  EXPECT_EQ(ws->custom_text_count(), 20);
  ASSERT_TRUE(ws->SetOutputFolder("/p/out").ok());
  ws->NewWorkspace();
  EXPECT_EQ(ws->pictures().count(), 0);
  EXPECT_EQ(ws->title(), "My Gallery");
  EXPECT_EQ(ws->workspace_path(), "");
  EXPECT_EQ(ws->custom_text_count(), 0);
  EXPECT_EQ(ws->output_folder(), "/p/out");
}

TEST(WorkspaceTest, OutputFolderChangesAskForAFullRebuild) {
  auto ws = MakeWorkspace();
  ws->flags().full_rebuild_needed[kFullBuild] = false;
  // Setting the folder it already has succeeds but is no change, so no rebuild is asked for.
  ASSERT_TRUE(ws->SetOutputFolder(ws->output_folder()).ok());
  EXPECT_FALSE(ws->flags().full_rebuild_needed[kFullBuild]);
  ASSERT_TRUE(ws->SetOutputFolder("/elsewhere").ok());
  EXPECT_TRUE(ws->flags().full_rebuild_needed[kFullBuild]);
  // A path of 301 characters is refused and the earlier folder stays in place.
  EXPECT_FALSE(ws->SetOutputFolder("/" + std::string(300, 'x')).ok());
  EXPECT_EQ(ws->output_folder(), "/elsewhere");
}

TEST(WorkspaceTest, CopiesTrackChangesAndSettingsModified) {
  auto ws = MakeWorkspace();
  // Written straight through the reference with no setter to note it, yet LayoutChanged must
  // report it.
  ws->layout().columns = 7;
  EXPECT_TRUE(ws->LayoutChanged());
  ASSERT_EQ(ws->pictures().AddPictureByUser("/p/a.jpg"), kPictureAdded);
  // Copying out fills in the picture count from the list and makes the current layout the one
  // later changes are measured against.
  GalleryLayout stored = ws->CopyOutLayout();
  EXPECT_FALSE(ws->LayoutChanged());
  EXPECT_EQ(stored.picture_count, 1);
  EXPECT_EQ(TextOf(stored.navigation.image[0]), "*/Advanced/tamo/first.gif");

  // Two columns differ from the stored seven, so the check after copying in shows that the record
  // really replaced the layout.
  ws->layout().columns = 2;
  ASSERT_TRUE(ws->CopyInLayout(RecordBytes(stored), 5).ok());
  EXPECT_EQ(ws->layout().columns, 7);
  EXPECT_FALSE(ws->LayoutChanged());

  ws->flags().settings_modified = true;
  AdvancedSettings adv = ws->CopyOutAdvanced();
  EXPECT_FALSE(ws->flags().settings_modified);
  // The default template is stored as empty text. Copying in turns it back into the full path
  // below /opt/tamo, the folder given to Create.
  EXPECT_EQ(TextOf(adv.index_template), "");
  ws->advanced().cell_spacing = 1;
  // Set again so that the last check shows copying in clears the flag too, not just copying out.
  ws->flags().settings_modified = true;
  ASSERT_TRUE(ws->CopyInAdvanced(RecordBytes(adv)).ok());
  EXPECT_EQ(ws->advanced().cell_spacing, 5);
  EXPECT_EQ(TextOf(ws->advanced().index_template), "/opt/tamo/templates/t_index.htm");
  EXPECT_FALSE(ws->flags().settings_modified);
}

}  // namespace
}  // namespace tamo
