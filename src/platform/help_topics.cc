/*
 * Builds the file URL of a help page from an absolute installation folder and a topic split at its
 * first '#'. Each part is encoded separately, so the '/' and '#' added between them keep their
 * meaning.
 */
#include "platform/help_topics.h"

#include <filesystem>
#include <system_error>

#include "platform/url_path.h"

namespace tamo {
namespace {

std::string AbsoluteFolder(std::string_view folder) {
  std::string path(folder);
  if (path.empty() || path.front() != '/') {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (!error) {
      path = absolute.lexically_normal().string();
    }
  }
  // Trailing slashes go, but a lone "/" stays, so the result is never emptied here.
  while (path.size() > 1 && path.back() == '/') {
    path.pop_back();
  }
  return path;
}

}  // namespace

std::string_view HelpTopicPage(std::string_view topic) {
  const std::string_view page = topic.substr(0, topic.find('#'));
  // "#Text" has no page part, so it leads to that anchor on the contents page.
  return page.empty() ? kHelpContentsPage : page;
}

std::string_view HelpTopicAnchor(std::string_view topic) {
  const size_t hash = topic.find('#');
  return hash == std::string_view::npos ? std::string_view() : topic.substr(hash + 1);
}

std::string HelpTopicUrl(std::string_view installation_folder, std::string_view topic) {
  std::string folder = AbsoluteFolder(installation_folder);
  if (folder == "/") {
    folder.clear();
  }
  std::string url = "file://";
  url += EncodeUrlPath(folder);
  url += '/';
  url += EncodeUrlPath(kHelpFolderName);
  url += '/';
  url += EncodeUrlPath(HelpTopicPage(topic));
  const std::string_view anchor = HelpTopicAnchor(topic);
  if (!anchor.empty()) {
    url += '#';
    url += EncodeUrlPath(anchor);
  }
  return url;
}

}  // namespace tamo
