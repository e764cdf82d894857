/*
 * Feeds server listings in the MLSD, Unix and DOS forms to the parsers and checks that names of
 * plain files come back, in listing order and with their case and inner spaces intact.
 */
#include "publish/remote_listing.h"

#include <gtest/gtest.h>

namespace tamo {
namespace {

using Names = std::vector<std::string>;

TEST(RemoteListingTest, MlsdKeepsOnlyFiles) {
  // The type fact is matched in any case. One space ends the facts, so the double space inside a
  // name stays.
  const char* text =
      "type=cdir;perm=el; .\r\n"
      "type=pdir;perm=el; ..\r\n"
      "type=dir;modify=20240101000000; images\r\n"
      "Type=File;Size=12;modify=20240101000000; INDEX.HTM\r\n"
      "type=file;size=3; name with  spaces.jpg\r\n"
      "type=OS.unix=slink:/x;size=3; link\r\n"
      "garbage\r\n";
  EXPECT_EQ(ParseMlsdListing(text), (Names{"INDEX.HTM", "name with  spaces.jpg"}));
  EXPECT_TRUE(ParseMlsdListing("").empty());
}

TEST(RemoteListingTest, ListInUnixAndDosForms) {
  const char* unix_text =
      "total 8\r\n"
      "drwxr-xr-x   2 joe  users     4096 Jan  1 10:00 thumbs\r\n"
      "-rw-r--r--   1 joe  users      512 Jan  1  2023 Index.htm\r\n"
      "-rw-r--r--   1 joe  users        0 Mar 12 10:00 a b.jpg\n"
      "lrwxrwxrwx   1 joe  users        5 Mar 12 10:00 l -> Index.htm\r\n";
  EXPECT_EQ(ParseListListing(unix_text), (Names{"Index.htm", "a b.jpg"}));
  // The DOS form has no type letter; <DIR> in place of a size marks a folder.
  const char* dos_text =
      "01-02-24  10:00AM       <DIR>          images\r\n"
      "01-02-24  10:00AM                 1234 page 1.htm\r\n";
  EXPECT_EQ(ParseListListing(dos_text), (Names{"page 1.htm"}));
}

}  // namespace
}  // namespace tamo
