/*
 * Checks the rules that turn what a user types into stored FTP settings, and the form those
 * settings take in memory and as bytes. Text goes into fixed-size fields through SetFieldText, is
 * normalised in place, and comes back through FieldText. The password takes its own path through a
 * scrambled field, which a copy made for storage leaves blank. A 904-byte record is read and
 * written back to show that reserved bytes and unknown flags survive.
 */
#include "publish/ftp_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace tamo {
namespace {

TEST(FtpSettingsTest, NormalisesServerAndRemoteDirectory) {
  struct Case {
    const char* typed;
    const char* server;
    const char* remote;
  };
  const Case cases[] = {
      {"  /www/gallery/ ", "www/gallery", "www/gallery"},
      {"\\\\www\\gallery\\", "www/gallery", "www/gallery"},
      {" FTP://Host/ ", "Host", "FTP://Host"},
      {"ftp://ftp.example.com", "ftp.example.com", "ftp://ftp.example.com"},
      {"ftp.example.com", "ftp.example.com", "ftp.example.com"},
      {"///", "", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(NormaliseServer(c.typed), c.server);
    EXPECT_EQ(NormaliseRemoteDirectory(c.typed), c.remote);
  }

  FtpSettings s;
  ASSERT_TRUE(SetFieldText(s.server, " ftp://Host/ ").ok());
  ASSERT_TRUE(SetFieldText(s.remote_directory, "/a/b/").ok());
  ASSERT_TRUE(SetFieldText(s.user_name, "  joe ").ok());
  NormaliseFtpSettings(s);
  EXPECT_EQ(FieldText(s.server), "Host");
  EXPECT_EQ(FieldText(s.remote_directory), "a/b");
  EXPECT_EQ(FieldText(s.user_name), "joe");
}

TEST(FtpSettingsTest, PortZeroMeansTwentyOne) {
  FtpSettings s;
  EXPECT_EQ(EffectivePort(s), 21);
  s.port = 2121;
  EXPECT_EQ(EffectivePort(s), 2121);
}

TEST(FtpSettingsTest, ScrambleRoundTripsAndKeepsTheLength) {
  // 127 printable bytes: every position of the field, none may turn into a NUL.
  std::string longest;
  // Runs from ' ' (32) to '~' (126) and starts over at i = 95, so no byte of the clear text is a
  // NUL itself.
  for (int i = 0; i < 127; ++i) longest += static_cast<char>(' ' + i % 95);
  for (const std::string& clear :
       {std::string("secret"), std::string("\xc3\xa9t\xc3\xa9"), longest}) {
    FtpSettings s;
    ASSERT_TRUE(SetScrambledPassword(s, clear).ok());
    EXPECT_EQ(std::strlen(s.password), clear.size());
    if (clear.size() > 1) {
      EXPECT_NE(std::string(s.password), clear);
    }
    EXPECT_EQ(UnscrambledPassword(s), clear);
  }
  FtpSettings s;
  EXPECT_FALSE(SetScrambledPassword(s, std::string(128, 'x')).ok());
}

TEST(FtpSettingsTest, StorageCopyHasNoPassword) {
  FtpSettings s;
  ASSERT_TRUE(SetScrambledPassword(s, "secret").ok());
  s.flags = kFtpRememberPassword;
  FtpSettings stored = FtpSettingsForStorage(s);
  // Looks at the whole array, not just the first byte, since scrambled bytes after a leading NUL
  // would still be stored.
  for (char c : stored.password) ASSERT_EQ(c, '\0');
  EXPECT_EQ(stored.flags, kFtpRememberPassword);
  EXPECT_EQ(UnscrambledPassword(s), "secret");  // the original is untouched
}

TEST(FtpSettingsTest, BytesRoundTripKeepUnknownBitsAndTerminateFields) {
  std::vector<uint8_t> bytes(904, 0);
  std::memset(bytes.data(), 'h', 128);  // server without a NUL
  bytes[896] = 0x15;                    // port 0x0415 little-endian
  bytes[897] = 0x04;
  bytes[898] = 0xAB;  // reserved
  bytes[900] = 0x0F;
  bytes[903] = 0x80;  // an unknown flag bit
  auto s = FtpSettingsFromBytes(bytes);
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(s->port, 0x0415);
  EXPECT_EQ(s->reserved, 0xAB);
  EXPECT_EQ(s->flags, 0x8000000Fu);
  EXPECT_EQ(FieldText(s->server), std::string(127, 'h'));
  // The comparison skips the 128 server bytes: they went in without a NUL and read back as 127
  // characters.
  auto out = FtpSettingsBytes(*s);
  EXPECT_TRUE(std::equal(out.begin() + 128, out.end(), bytes.begin() + 128));

  EXPECT_FALSE(FtpSettingsFromBytes(std::span<const uint8_t>(bytes.data(), 903)).ok());
}

TEST(FtpSettingsTest, FieldTooLongIsRefusedAndUnchanged) {
  FtpSettings s;
  ASSERT_TRUE(SetFieldText(s.server, "host").ok());
  // A field keeps room for its NUL, so 128 characters are one too many here, while 511 fit the
  // remote directory.
  EXPECT_FALSE(SetFieldText(s.server, std::string(128, 'x')).ok());
  EXPECT_EQ(FieldText(s.server), "host");
  EXPECT_TRUE(SetFieldText(s.remote_directory, std::string(511, 'd')).ok());
}

}  // namespace
}  // namespace tamo
