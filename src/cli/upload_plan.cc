/*
 * Works out the folders and FTP settings an upload starts from. Both planners load settings into a
 * fresh document and derive the role subfolders from it; the document is then dropped and only the
 * plan is returned. For a folder named alone, those subfolders are checked against the disk, with
 * a walk of the whole tree as the fallback; with a settings file they are taken as given.
 */
#include "cli/upload_plan.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "document/preferences_store.h"
#include "document/storage/document_file.h"
#include "document/storage/stored_ftp_settings.h"
#include "document/storage/styles.h"
#include "generator/pages/originals.h"
#include "platform/folders.h"
#include "shell/build_preparation.h"

namespace tamo::cli {
namespace {

namespace fs = std::filesystem;

void CollectFolders(const fs::path& folder, const std::string& prefix,
                    std::vector<std::string>& out) {
  std::error_code ec;
  std::vector<std::string> names;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code type_ec;
    // The link test comes first because is_directory follows links; a link to a parent folder
    // would otherwise make the recursion run in circles.
    if (it->is_symlink(type_ec) || !it->is_directory(type_ec)) continue;
    std::string name = it->path().filename().string();
    if (!name.starts_with(".tamo")) names.push_back(std::move(name));
  }
  // Directory iteration has no defined order. Sorting each level, then pushing a name before
  // descending into it, gives for example a, a/b, c.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    out.push_back(prefix + name);
    CollectFolders(folder / name, prefix + name + "/", out);
  }
}

Result<std::unique_ptr<GalleryDocument>> NewDocument() {
  return GalleryDocument::Create(InstallationFolder(), DefaultOutputFolder());
}

}  // namespace

std::vector<std::string> FoldersBelow(const std::string& root) {
  std::vector<std::string> out;
  CollectFolders(root, "", out);
  return out;
}

Result<UploadPlan> PlanForFolder(const std::string& folder) {
  auto doc = NewDocument();
  if (!doc.ok()) return doc.error();
  // Without default settings the factory ones stay, which is what they would hold.
  (void)LoadDefaultSettings(**doc, UserDataFolder(), PreferencesStore());
  UploadPlan plan;
  plan.settings = (*doc)->ftp();
  plan.output_folder = folder;
  plan.subfolders = UploadSubfolders(**doc, folder);
  // With no role subfolders this is true, so the tree is not walked and at most the originals
  // folder is added.
  bool all_there =
      std::all_of(plan.subfolders.begin(), plan.subfolders.end(), [&](const std::string& name) {
        std::error_code ec;
        return fs::is_directory(fs::path(folder) / name, ec);
      });
  if (!all_there) {
    plan.subfolders = FoldersBelow(folder);
    return plan;
  }
  // A gallery of these settings built with --set to link to copies of the originals.
  const std::string originals = OriginalsFolder((*doc)->workspace().advanced());
  std::error_code ec;
  if (std::find(plan.subfolders.begin(), plan.subfolders.end(), originals) ==
          plan.subfolders.end() &&
      fs::is_directory(fs::path(folder) / originals, ec)) {
    plan.subfolders.push_back(originals);
  }
  return plan;
}

Result<UploadPlan> PlanForSettingsFile(const std::string& folder, const std::string& settings) {
  auto doc = NewDocument();
  if (!doc.ok()) return doc.error();
  Result<LoadReport> loaded = LoadDocument(**doc, settings, DocumentKind::kSettings);
  if (!loaded.ok()) return Error{loaded.error().message + ": " + settings};
  UploadPlan plan;
  // A failed read is not an error here: the plan keeps its default FtpSettings.
  if (auto ftp = ReadStoredFtpSettings(PreferencesStore()); ftp.ok()) plan.settings = *ftp;
  plan.output_folder = folder;
  plan.subfolders = UploadSubfolders(**doc, folder);
  return plan;
}

}  // namespace tamo::cli
