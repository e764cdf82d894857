// Styles and default settings: the style list over the user data folder's and the
// installation's "Styles" folders, loading a style, the default settings "default.gs" (saved
// to the user data folder, read from there first, then from the installation), the factory
// settings "fd.gs" of the installation, Restore Factory Settings and Import Settings. Each
// load is a settings-file load (document_file.h): pictures, title and output folder stay. Call
// on the thread that owns the document.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "document/preferences_store.h"
#include "document/storage/document_file.h"
#include "document/storage/gallery_document.h"
#include "platform/result.h"

namespace tamo {

inline constexpr std::string_view kStylesFolderName = "Styles";
inline constexpr std::string_view kDefaultSettingsName = "default.gs";
inline constexpr std::string_view kFactorySettingsName = "fd.gs";
inline constexpr std::string_view kDefaultStyleName = "Default";
inline constexpr std::string_view kStylePreviewExtension = ".jpg";

struct StyleEntry {
  std::string path;          // the style file
  std::string name;          // file name without ".gs"; "Default" for names starting so
  std::string preview_path;  // the ".jpg" beside it; empty when there is none
};

// The "*.gs" files of one folder in the order the file system lists them, each "Default..."
// one (any letter case) put at the top instead. A missing folder lists nothing.
std::vector<StyleEntry> ListStylesInFolder(const std::string& folder);

// The user's styles, then the installation's (an installation style with the file name of a
// user's one is hidden by it), with the "Default" entries first.
std::vector<StyleEntry> ListStyles(const std::string& installation_folder,
                                   const std::string& user_data_folder);

// The entry named `name` (exactly, or ignoring letter case when no name matches exactly).
const StyleEntry* FindStyle(const std::vector<StyleEntry>& styles, std::string_view name);

// Loads a style as a settings file; the gallery is then modified and needs a full rebuild,
// also when the load fails.
Result<LoadReport> LoadStyle(GalleryDocument& doc, const std::string& path);

// The default settings file to read: the user's when it exists, else the installation's.
std::string DefaultSettingsPath(const std::string& installation_folder,
                                const std::string& user_data_folder);

// "New Workspace"'s default settings: loads DefaultSettingsPath() as a settings file, takes
// the FtpSettings of the preferences store (ReadStoredFtpSettings; the document's stay when
// the store holds none) and sets the title "My Gallery". A failed load leaves the settings as
// they were; the FTP settings and the title are taken all the same.
Result<LoadReport> LoadDefaultSettings(GalleryDocument& doc, const std::string& user_data_folder,
                                       const PreferencesStore& store);

// "Save As Default Settings": the settings into the user data folder's "default.gs" (the
// folder is created when missing).
Status SaveDefaultSettings(GalleryDocument& doc, const std::string& user_data_folder);

// "Restore Factory Settings": loads the installation's "fd.gs", then saves the settings as the
// default settings.
Status RestoreFactorySettings(GalleryDocument& doc, const std::string& user_data_folder);

// "Import Settings": the settings part of a workspace (or settings) file.
Result<LoadReport> ImportSettings(GalleryDocument& doc, const std::string& path);

}  // namespace tamo
