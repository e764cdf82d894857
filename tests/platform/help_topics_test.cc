#include "platform/help_topics.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace tamo {
namespace {

TEST(HelpTopicsTest, TopicsBecomeFileUrlsBelowTheInstallationFolder) {
  struct Case {
    const char* folder;
    const char* topic;
    const char* url;
  };
  const Case cases[] = {
      {"/usr/share/tamo", "sheet2.htm#Presets", "file:///usr/share/tamo/help/sheet2.htm#Presets"},
      {"/usr/share/tamo/", "prefs.htm", "file:///usr/share/tamo/help/prefs.htm"},
      {"/usr/share/tamo", "", "file:///usr/share/tamo/help/index.htm"},
      {"/usr/share/tamo", "#Text", "file:///usr/share/tamo/help/index.htm#Text"},
      {"/", "ftp.htm", "file:///help/ftp.htm"},
      // Folder names the user chose: a browser must not read '#', '?', '%' or a space as
      // URL syntax, and UTF-8 goes byte by byte.
      {"/home/a b/My #1?/100%", "styles.htm",
       "file:///home/a%20b/My%20%231%3F/100%25/help/styles.htm"},
      {"/home/J\xC3\xBCrgen/tamo", "ftp.htm", "file:///home/J%C3%BCrgen/tamo/help/ftp.htm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + " | " + c.topic);
    EXPECT_EQ(HelpTopicUrl(c.folder, c.topic), c.url);
  }
}

TEST(HelpTopicsTest, RelativeInstallationFolderIsMadeAbsolute) {
  const std::string url = HelpTopicUrl("share/tamo", "sshow.htm");
  EXPECT_EQ(url.rfind("file:///", 0), 0u) << url;
  EXPECT_NE(url.find("/share/tamo/help/sshow.htm"), std::string::npos) << url;
  EXPECT_EQ(url.find("/./"), std::string::npos) << url;
}

std::string ReadStaged(std::string_view page) {
  std::ifstream in(std::string(TAMO_STAGE_DIR) + "/help/" + std::string(page), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The program opens these names in the browser; a missing page or anchor shows the user an
// error page or the top of the wrong page.
TEST(HelpTopicsTest, EveryTopicHasAStagedPageWithItsAnchor) {
  EXPECT_FALSE(ReadStaged(kHelpContentsPage).empty()) << "no contents page";
  for (std::string_view topic : kHelpTopics) {
    SCOPED_TRACE(std::string(topic));
    const std::string page = ReadStaged(HelpTopicPage(topic));
    ASSERT_FALSE(page.empty()) << "no staged page";
    EXPECT_NE(page.find("<html lang=\"en\""), std::string::npos);
    const std::string_view anchor = HelpTopicAnchor(topic);
    if (!anchor.empty()) {
      EXPECT_NE(page.find("id=\"" + std::string(anchor) + "\""), std::string::npos)
          << "no element with id " << anchor;
    }
  }
}

}  // namespace
}  // namespace tamo
