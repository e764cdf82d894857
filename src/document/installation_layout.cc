/*
 * Composes paths below the installation folder and rejects a folder whose longest default button
 * path would overflow a record field.
 */
#include "document/installation_layout.h"

#include "platform/paths.h"

namespace tamo {

std::string NavigationFolder(std::string_view installation_folder) {
  return JoinPath(installation_folder, kNavigationFolderName);
}

std::string TemplatePath(std::string_view installation_folder, std::string_view file_name) {
  return JoinPath(JoinPath(installation_folder, kTemplatesFolderName), file_name);
}

Status CheckInstallationFolder(std::string_view installation_folder) {
  // The longest default below the folder: a button of the default set.
  std::string longest = JoinPath(
      JoinPath(NavigationFolder(installation_folder), kDefaultButtonSetFolder), "pause.gif");
  // The NUL needs one byte, so 259 characters is the most. With one separator per join the suffix
  // takes 35, leaving 224 for the folder.
  if (longest.size() >= kPathCapacity) {
    return Error{"installation folder path too long (at most " +
                 std::to_string(kPathCapacity - 1 - (longest.size() - installation_folder.size())) +
                 " characters): " + std::string(installation_folder)};
  }
  return Status::Ok();
}

}  // namespace tamo
