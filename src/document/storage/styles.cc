/*
 * Finds style files and loads and saves settings files, with the user data folder taking
 * precedence over the installation folder. Listing scans both folders and merges the results into
 * entries whose paths can go to LoadStyle. Loading and saving go through LoadDocument and
 * SaveDocument with the settings kind, and the functions here add the path choice, the flags or
 * the FTP record around that call.
 */
#include "document/storage/styles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "document/storage/stored_ftp_settings.h"
#include "platform/paths.h"

namespace tamo {

namespace fs = std::filesystem;

std::vector<StyleEntry> ListStylesInFolder(const std::string& folder) {
  std::vector<StyleEntry> out;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return out;
  // Name order, as the styles list always had (the file system's own order is arbitrary here).
  std::vector<fs::directory_entry> entries;
  // A read error part-way ends the loop, and the entries gathered so far are still listed.
  for (fs::directory_iterator end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
  std::sort(entries.begin(), entries.end(),
            [](const fs::directory_entry& a, const fs::directory_entry& b) {
              // The comparison is case-sensitive: "Zebra.gs" sorts before "apple.gs".
              return a.path().filename() < b.path().filename();
            });
  for (const fs::directory_entry& e : entries) {
    std::string path = e.path().string();
    if (!HasExtension(path, ".gs") || !e.is_regular_file(ec)) continue;
    StyleEntry entry;
    entry.path = path;
    entry.name = std::string(StemOf(path));
    // Cuts the three characters of ".gs", so "a/Blue.gs" looks for its preview at "a/Blue" plus
    // the preview extension.
    std::string preview = path.substr(0, path.size() - 3) + std::string(kStylePreviewExtension);
    if (fs::is_regular_file(preview, ec)) entry.preview_path = preview;
    // Only the first seven characters are compared, so a longer stem that begins with the default
    // name also counts and is listed under the plain name.
    bool is_default =
        entry.name.size() >= kDefaultStyleName.size() &&
        EqualsIgnoreCase(std::string_view(entry.name).substr(0, 7), kDefaultStyleName);
    if (is_default) {
      entry.name = std::string(kDefaultStyleName);
      // Inserting at the front puts default entries ahead of the rest, the last one found first.
      out.insert(out.begin(), std::move(entry));
    } else {
      out.push_back(std::move(entry));
    }
  }
  return out;
}

// Default styles come first, then the others; within each group the user's entries precede the
// installed ones.
std::vector<StyleEntry> ListStyles(const std::string& installation_folder,
                                   const std::string& user_data_folder) {
  std::vector<StyleEntry> user = ListStylesInFolder(JoinPath(user_data_folder, kStylesFolderName));
  std::vector<StyleEntry> installed =
      ListStylesInFolder(JoinPath(installation_folder, kStylesFolderName));
  std::vector<StyleEntry> defaults, others;
  auto add = [&](StyleEntry e) {
    (e.name == kDefaultStyleName ? defaults : others).push_back(std::move(e));
  };
  for (StyleEntry& e : installed) {
    bool hidden = false;
    for (const StyleEntry& u : user) hidden |= FileNamePart(u.path) == FileNamePart(e.path);
    // An empty path marks an installed style that a user file of the same name replaces; the loop
    // below skips it.
    if (hidden) e.path.clear();
  }
  for (StyleEntry& e : user) add(std::move(e));
  for (StyleEntry& e : installed) {
    if (!e.path.empty()) add(std::move(e));
  }
  defaults.insert(defaults.end(), std::make_move_iterator(others.begin()),
                  std::make_move_iterator(others.end()));
  return defaults;
}

// An exact match anywhere in the list beats an earlier one that differs in case. The result points
// into `styles`, so it lasts only while that vector is unchanged.
const StyleEntry* FindStyle(const std::vector<StyleEntry>& styles, std::string_view name) {
  for (const StyleEntry& s : styles) {
    if (s.name == name) return &s;
  }
  for (const StyleEntry& s : styles) {
    if (EqualsIgnoreCase(s.name, name)) return &s;
  }
  return nullptr;
}

Result<LoadReport> LoadStyle(GalleryDocument& doc, const std::string& path) {
  auto report = LoadDocument(doc, path, DocumentKind::kSettings);
  // A style changes the gallery, even one that failed half-way.
  doc.workspace().flags().workspace_modified = true;
  doc.workspace().flags().SetFullRebuildNeeded();
  return report;
}

std::string DefaultSettingsPath(const std::string& installation_folder,
                                const std::string& user_data_folder) {
  std::string user = JoinPath(user_data_folder, kDefaultSettingsName);
  std::error_code ec;
  // A failed check counts as no user file; the installation path is returned without a check.
  if (fs::is_regular_file(user, ec)) return user;
  return JoinPath(installation_folder, kDefaultSettingsName);
}

Result<LoadReport> LoadDefaultSettings(GalleryDocument& doc, const std::string& user_data_folder,
                                       const PreferencesStore& store) {
  auto report = LoadDocument(doc, DefaultSettingsPath(doc.installation_folder(), user_data_folder),
                             DocumentKind::kSettings);
  // Runs after the load so that the stored login replaces whatever the load left; if the store
  // cannot be read, that stays.
  if (auto ftp = ReadStoredFtpSettings(store); ftp.ok()) doc.ftp() = *ftp;
  doc.workspace().SetTitle(std::string(kDefaultGalleryTitle));
  return report;
}

Status SaveDefaultSettings(GalleryDocument& doc, const std::string& user_data_folder) {
  std::error_code ec;
  fs::create_directories(user_data_folder, ec);
  // A folder that already exists is no error here.
  if (ec) return Error{"cannot create " + user_data_folder + ": " + ec.message()};
  return SaveDocument(doc, JoinPath(user_data_folder, kDefaultSettingsName),
                      DocumentKind::kSettings);
}

Status RestoreFactorySettings(GalleryDocument& doc, const std::string& user_data_folder) {
  auto report = LoadDocument(doc, JoinPath(doc.installation_folder(), kFactorySettingsName),
                             DocumentKind::kSettings);
  // Stopping here keeps the user's default file from being overwritten after a failed load. If the
  // save fails instead, the document already holds the factory settings.
  if (!report.ok()) return report.error();
  return SaveDefaultSettings(doc, user_data_folder);
}

// Unlike LoadStyle, sets no modified or rebuild flag itself.
Result<LoadReport> ImportSettings(GalleryDocument& doc, const std::string& path) {
  return LoadDocument(doc, path, DocumentKind::kSettings);
}

}  // namespace tamo
