// Where the document's installation files live below the installation folder, and the check
// that the folder is short enough for every default path to fit its 260-byte record field.
// Pure functions; any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace tamo {

// Capacity of a path field in the stored records, NUL included.
inline constexpr size_t kPathCapacity = 260;

// Names below the installation folder. This file system tells letter cases apart, so the
// default button set is looked for under the same spelling as the sets are installed.
inline constexpr std::string_view kNavigationFolderName = "Navigation";
inline constexpr std::string_view kDefaultButtonSetFolder = "Advanced/tamo";
inline constexpr std::string_view kTemplatesFolderName = "templates";

// installation folder + "/Navigation": the base of the stored button image paths.
std::string NavigationFolder(std::string_view installation_folder);

// installation folder + "/templates" + "/" + file name.
std::string TemplatePath(std::string_view installation_folder, std::string_view file_name);

// Fails when a default path below the folder would not fit kPathCapacity. The factory
// defaults of the records require this check to have passed.
Status CheckInstallationFolder(std::string_view installation_folder);

}  // namespace tamo
