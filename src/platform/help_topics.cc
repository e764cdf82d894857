#include "platform/help_topics.h"

#include <filesystem>
#include <system_error>

namespace tamo {
namespace {

// RFC 3986 path characters that need no escape; '/' separates the folders.
bool KeepsInPath(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
    return true;
  }
  switch (c) {
    case '-':
    case '.':
    case '_':
    case '~':
    case '/':
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case ';':
    case '=':
    case ':':
    case '@':
      return true;
    default:
      return false;
  }
}

void AppendEncoded(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (KeepsInPath(c)) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
}

std::string AbsoluteFolder(std::string_view folder) {
  std::string path(folder);
  if (path.empty() || path.front() != '/') {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (!error) {
      path = absolute.lexically_normal().string();
    }
  }
  while (path.size() > 1 && path.back() == '/') {
    path.pop_back();
  }
  return path;
}

}  // namespace

std::string_view HelpTopicPage(std::string_view topic) {
  const std::string_view page = topic.substr(0, topic.find('#'));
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
  AppendEncoded(url, folder);
  url += '/';
  AppendEncoded(url, kHelpFolderName);
  url += '/';
  AppendEncoded(url, HelpTopicPage(topic));
  const std::string_view anchor = HelpTopicAnchor(topic);
  if (!anchor.empty()) {
    url += '#';
    AppendEncoded(url, anchor);
  }
  return url;
}

}  // namespace tamo
