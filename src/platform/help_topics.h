// The help pages: every topic name the program opens, and the file URL of a topic's page below
// the installation folder. Pure functions and constant tables; any thread.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tamo {

// Folder of the help pages below the installation folder, and the contents page.
inline constexpr std::string_view kHelpFolderName = "help";
inline constexpr std::string_view kHelpContentsPage = "index.htm";

// Every topic the windows and dialogs open: a page name with an optional "#anchor". The help
// pages are checked against this table, so a topic added here must get its page.
inline constexpr std::array<std::string_view, 20> kHelpTopics = {
    "prefs.htm",
    "styles.htm",
    "sheet1.htm",
    "sheet2.htm",
    "sheet2.htm#Presets",
    "sheet2.htm#Resize",
    "sheet3.htm",
    "overlay.htm",
    "navigation.htm#ButtonsDlg",
    "ftp.htm",
    // One per page of the advanced settings dialog.
    "adv_sett.htm#TableLayout",
    "adv_sett.htm#Layout",
    "adv_sett.htm#TLT",
    "adv_sett.htm#Text",
    "adv_sett.htm#Templates",
    "adv_sett.htm#FileNames",
    "adv_sett.htm#Folders",
    "sshow.htm",
    "autorun.htm",
    "overlays.htm",
};

// installation folder + "/help/" + the topic's page, as a file URL with the anchor kept
// ("sheet2.htm#Presets" -> "file:///opt/tamo/help/sheet2.htm#Presets"). An empty topic gives
// the contents page. Bytes a URL path cannot hold as they are (spaces, '%', '#' and '?' in
// folder names, non-ASCII) are percent-encoded; a relative installation folder is taken from
// the current folder.
std::string HelpTopicUrl(std::string_view installation_folder, std::string_view topic);

// The page part of a topic: "sheet2.htm#Presets" -> "sheet2.htm"; empty gives the contents.
std::string_view HelpTopicPage(std::string_view topic);

// The anchor part of a topic without its '#': "sheet2.htm#Presets" -> "Presets"; else empty.
std::string_view HelpTopicAnchor(std::string_view topic);

}  // namespace tamo
