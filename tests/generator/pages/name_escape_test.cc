// File names on their way into a page: URL paths, script strings and safe names on disk.

#include "generator/pages/name_escape.h"

#include <gtest/gtest.h>

#include <string>

#include "generator/pages/html_escape.h"

namespace tamo {
namespace {

struct NameCase {
  // Becomes the last part of the test's name, so it must be unique and hold only characters that
  // GoogleTest accepts there.
  const char* label;
  // Raw bytes, not necessarily valid UTF-8.
  std::string name;
  // Encoding works byte by byte and keeps slashes. A percent sign is encoded too, so 100%25.jpg
  // becomes 100%2525.jpg and decodes to the same name again.
  std::string url;     // EncodeUrlPath
  // The less-than sign is written \x3C so that a name holding </script> cannot end the script
  // element; the greater-than sign and the ampersand stay.
  std::string script;  // ScriptStringText
  // A control character becomes one underscore even when it takes two bytes, as C2 85 does, while
  // malformed UTF-8 gives one for each byte: ED A0 80 becomes three. Quotes and markup stay, so
  // this does not replace the escaping for a page.
  std::string safe;    // SafeFileName
};

// Hostile and ordinary names as a source folder may hold them.
const NameCase kNames[] = {
    {"Plain", "thumbs/IMG_01-a.b~c_s.jpg", "thumbs/IMG_01-a.b~c_s.jpg", "thumbs/IMG_01-a.b~c_s.jpg",
     "thumbs/IMG_01-a.b~c_s.jpg"},
    {"UpAndSubDelims", "../x/(1)+!$*,;=@.jpg", "../x/(1)+!$*,;=@.jpg", "../x/(1)+!$*,;=@.jpg",
     "../x/(1)+!$*,;=@.jpg"},
    {"Space", "a b.jpg", "a%20b.jpg", "a b.jpg", "a b.jpg"},
    {"NumberSign", "a#b.jpg", "a%23b.jpg", "a#b.jpg", "a#b.jpg"},
    {"Question", "a?b.jpg", "a%3Fb.jpg", "a?b.jpg", "a?b.jpg"},
    {"Percent", "100%25.jpg", "100%2525.jpg", "100%25.jpg", "100%25.jpg"},
    {"Apostrophe", "it's.jpg", "it%27s.jpg", "it\\x27s.jpg", "it's.jpg"},
    {"Quote", "a\"b.jpg", "a%22b.jpg", "a\\x22b.jpg", "a\"b.jpg"},
    {"Markup", "\"><img src=x onerror=alert(1)>", "%22%3E%3Cimg%20src=x%20onerror=alert(1)%3E",
     "\\x22>\\x3Cimg src=x onerror=alert(1)>", "\"><img src=x onerror=alert(1)>"},
    {"EndOfScript", "</script>", "%3C/script%3E", "\\x3C/script>", "</script>"},
    {"Ampersand", "a&amp;b", "a%26amp;b", "a&amp;b", "a&amp;b"},
    {"Backslash", "a\\b.jpg", "a%5Cb.jpg", "a\\\\b.jpg", "a\\b.jpg"},
    {"Scheme", "javascript:alert(1)", "javascript%3Aalert(1)", "javascript:alert(1)",
     "javascript:alert(1)"},
    {"Tab", "a\tb", "a%09b", "a\tb", "a_b"},
    {"LineEnds", "a\r\nb", "a%0D%0Ab", "a\\r\\nb", "a__b"},
    {"NonAscii", "Ärger-café", "%C3%84rger-caf%C3%A9", "Ärger-café", "Ärger-café"},
    {"LineSeparators", "a\u2028b\u2029", "a%E2%80%A8b%E2%80%A9", "a\\u2028b\\u2029",
     "a\u2028b\u2029"},
    {"FourByteLetter", "\U0001F600.jpg", "%F0%9F%98%80.jpg", "\U0001F600.jpg", "\U0001F600.jpg"},
    {"Latin1Byte", "caf\xE9.jpg", "caf%E9.jpg", "caf\xE9.jpg", "caf_.jpg"},
    {"TruncatedSequence", "a\xC3", "a%C3", "a\xC3", "a_"},
    {"Overlong", "\xC0\xAF", "%C0%AF", "\xC0\xAF", "__"},
    {"Surrogate", "\xED\xA0\x80x", "%ED%A0%80x", "\xED\xA0\x80x", "___x"},
    {"AboveUnicode", "\xF4\x90\x80\x80", "%F4%90%80%80", "\xF4\x90\x80\x80", "____"},
    {"Controls",
     std::string("a\x01\x7F\xC2\x85"
                 "b",
                 6),
     "a%01%7F%C2%85b",
     std::string("a\x01\x7F\xC2\x85"
                 "b",
                 6),
     "a___b"},
    {"NoBreakSpaceStays",
     "a\xC2\xA0"
     "b",
     "a%C2%A0b",
     "a\xC2\xA0"
     "b",
     "a\xC2\xA0"
     "b"},
};

class NameForms : public ::testing::TestWithParam<NameCase> {};

// The three functions each get the raw name; none works on another's result.
TEST_P(NameForms, ForEachPlace) {
  const NameCase& c = GetParam();
  EXPECT_EQ(EncodeUrlPath(c.name), c.url);
  EXPECT_EQ(ScriptStringText(c.name), c.script);
  EXPECT_EQ(SafeFileName(c.name), c.safe);
}

// The encoded path needs nothing more in an attribute or a script string, and can never be
// read as a scheme.
TEST_P(NameForms, EncodedPathIsInertEverywhere) {
  // Encoding comes first; the other functions must then find nothing left to change.
  std::string url = EncodeUrlPath(GetParam().name);
  EXPECT_EQ(EscapeHtml(url), url);
  EXPECT_EQ(ScriptStringText(url), url);
  // A browser could take text before a colon as a scheme. With %3A in its place,
  // javascript%3Aalert(1) is only a relative path.
  EXPECT_EQ(url.find(':'), std::string::npos);
  // Bytes that would turn into underscores are already percent triples here, such as %09 for a
  // tab.
  EXPECT_EQ(SafeFileName(url), url);
}

INSTANTIATE_TEST_SUITE_P(Cases, NameForms, ::testing::ValuesIn(kNames),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace tamo
