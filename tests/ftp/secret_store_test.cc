// Remembered passwords in a private secret store: run by with_keyring.sh inside its own D-Bus
// session with a freshly unlocked keyring daemon, or with no store at all (TAMO_NO_STORE).

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "publish/password_store.h"

namespace tamo {
namespace {

bool NoStoreExpected() { return std::getenv("TAMO_NO_STORE") != nullptr; }

FtpSettings Record(const char* server, const char* user, uint32_t flags) {
  FtpSettings s;
  (void)SetFieldText(s.server, server);
  (void)SetFieldText(s.user_name, user);
  s.flags = flags;
  return s;
}

class SecretStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (NoStoreExpected()) GTEST_SKIP() << "run without a store";
    Status probe = StoreFtpPassword("probe.example", "probe", "x");
    if (!probe.ok()) {
      GTEST_SKIP() << "the private keyring daemon could not start: " << probe.message();
    }
  }
};

TEST_F(SecretStoreTest, RememberedPerServerAndUser) {
  FtpSettings s = Record("ftp.example", "joe", kFtpRememberPassword);
  ASSERT_TRUE(RememberFtpPassword(s, "pw-joe").ok());
  FtpSettings other = Record("ftp.example", "ann", kFtpRememberPassword);
  ASSERT_TRUE(RememberFtpPassword(other, "pw-ann").ok());

  // A record as read back from a file: flag set, password field zeros.
  FtpSettings loaded = FtpSettingsForStorage(s);
  LoadedFtpPassword got = TakeFtpPassword(loaded);
  EXPECT_FALSE(got.store_missing);
  EXPECT_EQ(got.password, "pw-joe");
  EXPECT_EQ(*LookupFtpPassword("ftp.example", "ann").value(), "pw-ann");

  // Clearing "Remember password" forgets it.
  s.flags = 0;
  ASSERT_TRUE(RememberFtpPassword(s, "pw-joe").ok());
  EXPECT_FALSE(LookupFtpPassword("ftp.example", "joe").value().has_value());
}

TEST_F(SecretStoreTest, ScrambledPasswordOfAnOlderFileMovesIntoTheStore) {
  FtpSettings old = Record("old.example", "joe", kFtpRememberPassword);
  ASSERT_TRUE(SetScrambledPassword(old, "from-old-file").ok());
  LoadedFtpPassword got = TakeFtpPassword(old);
  EXPECT_EQ(got.password, "from-old-file");
  for (char c : old.password) ASSERT_EQ(c, '\0');  // not written back
  EXPECT_EQ(*LookupFtpPassword("old.example", "joe").value(), "from-old-file");

  // Without "Remember password" it is used for the session only.
  FtpSettings once = Record("once.example", "joe", 0);
  ASSERT_TRUE(SetScrambledPassword(once, "session-only").ok());
  EXPECT_EQ(TakeFtpPassword(once).password, "session-only");
  for (char c : once.password) ASSERT_EQ(c, '\0');
  EXPECT_FALSE(LookupFtpPassword("once.example", "joe").value().has_value());
}

TEST(NoSecretStoreTest, SaysSoAndDoesNotRemember) {
  if (!NoStoreExpected()) GTEST_SKIP() << "run with a store";
  FtpSettings s = Record("ftp.example", "joe", kFtpRememberPassword);
  Status st = RememberFtpPassword(s, "pw");
  EXPECT_FALSE(st.ok());
  EXPECT_NE(st.message().find(kNoSecretStoreText), std::string::npos);
  EXPECT_EQ(s.flags & kFtpRememberPassword, 0u);

  FtpSettings old = Record("ftp.example", "joe", kFtpRememberPassword);
  ASSERT_TRUE(SetScrambledPassword(old, "from-old-file").ok());
  LoadedFtpPassword got = TakeFtpPassword(old);
  EXPECT_TRUE(got.store_missing);
  EXPECT_EQ(got.password, "from-old-file");  // still usable for this session
  EXPECT_EQ(old.flags & kFtpRememberPassword, 0u);
  for (char c : old.password) ASSERT_EQ(c, '\0');
}

}  // namespace
}  // namespace tamo
