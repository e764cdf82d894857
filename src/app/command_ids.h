// The main window's command ids: menu items, accelerators and buttons share one number per
// command, so a test or a child window can name a command the way the menus do.
#pragma once

namespace tamo::command {

inline constexpr int kAddPictures = 40001;
inline constexpr int kAddFolder = 40002;
inline constexpr int kExit = 40004;
inline constexpr int kBrowseOutput = 40011;
inline constexpr int kSaveWorkspaceAs = 40017;
inline constexpr int kOpenWorkspace = 40018;
inline constexpr int kRebuildAll = 40019;
inline constexpr int kBuildImagesOnly = 40020;
inline constexpr int kBuildThumbnailsOnly = 40021;
inline constexpr int kBuildHtmlsOnly = 40022;
inline constexpr int kShowGalleryEditor = 40025;
inline constexpr int kShowThumbnailSheet = 40026;
inline constexpr int kShowImageSheet = 40027;
inline constexpr int kAbout = 40028;
inline constexpr int kHelpContents = 40035;
inline constexpr int kSaveAsDefault = 40036;
inline constexpr int kRestoreFactory = 40037;
inline constexpr int kBuild = 40038;
inline constexpr int kSaveWorkspace = 40039;
inline constexpr int kShowLastGallery = 40040;
inline constexpr int kImportSettings = 40047;
inline constexpr int kRecent1 = 40053;  // ... 40056
inline constexpr int kNewWorkspace = 40059;
inline constexpr int kStopLoading = 40060;
inline constexpr int kSortByName = 40062;  // Path 40063, Date 40064, Size 40065
inline constexpr int kSortBySize = 40065;
inline constexpr int kSortForward = 40074;
inline constexpr int kSortReverse = 40075;
inline constexpr int kRotateSelected = 40067;
inline constexpr int kSelectAll = 40076;
inline constexpr int kSelectNone = 40077;
inline constexpr int kBuildFirstPage = 40078;
inline constexpr int kProperties = 40079;
inline constexpr int kOptions = 40081;
inline constexpr int kFtpUpload = 40082;
inline constexpr int kLoadStyle = 40084;
// Internal: the default settings, and the last workspace (falling back to the defaults).
inline constexpr int kLoadDefaultSettings = 1087;
inline constexpr int kLoadLastWorkspace = 1088;

}  // namespace tamo::command
