// Template text kept byte for byte: what the editor shows for a file, and what it writes back
// after an edit (only the edited part re-encoded, in the file's encoding and line breaks).
#include "editors/templates/rules/template_text.h"

#include <gtest/gtest.h>

#include <string>

#include "editors/templates/rules/template_file_rules.h"

namespace tamo {
namespace {

std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }
std::string Str(const std::vector<uint8_t>& b) { return {b.begin(), b.end()}; }

// Decodes `file`, applies `edit` to the shown text and encodes it again.
std::string Edited(std::string_view file, const std::function<void(std::string&)>& edit) {
  LoadedTemplate t = DecodeTemplate(Bytes(file));
  std::string text = t.text;
  edit(text);
  return Str(EncodeTemplate(t, text));
}

TEST(TemplateText, ShownTextAndEncoding) {
  struct Case {
    const char* name;
    std::string file;
    std::string shown;
    TemplateEncoding encoding;
  };
  const Case cases[] = {
      {"empty", "", "", TemplateEncoding::kUtf8},
      {"crlf", "<p>\r\n</p>\r\n", "<p>\n</p>\n", TemplateEncoding::kUtf8},
      {"lone cr and lf", "a\rb\nc", "a\nb\nc", TemplateEncoding::kUtf8},
      {"bom kept out", "\xEF\xBB\xBFh\xC3\xA9", "h\xC3\xA9", TemplateEncoding::kUtf8},
      {"paragraph separator", "a\xE2\x80\xA9z", "a\nz", TemplateEncoding::kUtf8},
      {"latin-1", "caf\xE9\xA0!", "caf\xC3\xA9\xC2\xA0!", TemplateEncoding::kLatin1},
      {"overlong is latin-1", "\xC0\xAF", "\xC3\x80\xC2\xAF", TemplateEncoding::kLatin1},
      {"surrogate is latin-1", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80",
       TemplateEncoding::kLatin1},
      {"cut sequence is latin-1", "ab\xE2\x82", "ab\xC3\xA2\xC2\x82", TemplateEncoding::kLatin1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LoadedTemplate t = DecodeTemplate(Bytes(c.file));
    EXPECT_EQ(t.text, c.shown);
    EXPECT_EQ(t.encoding, c.encoding);
    // Untouched, every file comes back as it was.
    EXPECT_EQ(Str(EncodeTemplate(t, t.text)), c.file);
  }
}

TEST(TemplateText, AnEditKeepsTheBytesAroundIt) {
  // Mixed line breaks, a no-break space and a BOM stay as they were outside the edit.
  const std::string mixed = "\xEF\xBB\xBF<a>\r\n\xC2\xA0x\ry\n</a>\r\n";
  EXPECT_EQ(Edited(mixed, [](std::string& t) { t.insert(t.find('x') + 1, "%tamoCurImage%"); }),
            "\xEF\xBB\xBF<a>\r\n\xC2\xA0x%tamoCurImage%\ry\n</a>\r\n");
  // A new line in a CRLF file gets CRLF; in a CR file CR.
  EXPECT_EQ(Edited("a\r\nb\r\nc", [](std::string& t) { t.insert(1, "\nz"); }), "a\r\nz\r\nb\r\nc");
  EXPECT_EQ(Edited("a\rb\rc", [](std::string& t) { t += "\nd"; }), "a\rb\rc\rd");
  // Replacing a character by one that shares its last byte re-encodes the whole character
  // (U+00E9 and U+00A9 both end in 0xA9).
  EXPECT_EQ(Edited("x\xC3\xA9y", [](std::string& t) { t.replace(1, 2, "\xC2\xA9"); }),
            "x\xC2\xA9y");
  EXPECT_EQ(Edited("x\xC3\xA9", [](std::string& t) { t = "x\xC2\xA9"; }), "x\xC2\xA9");
  // Deleting everything keeps the byte order mark.
  EXPECT_EQ(Edited("\xEF\xBB\xBF"
                   "abc",
                   [](std::string& t) { t.clear(); }),
            "\xEF\xBB\xBF");
  // Deleting a line break deletes all of it.
  EXPECT_EQ(Edited("a\r\nb", [](std::string& t) { t.erase(1, 1); }), "ab");
}

TEST(TemplateText, LatinOneStaysLatinOne) {
  // Latin-1 letters typed into a Latin-1 file are single bytes; others become references, and
  // the untouched bytes (0xE9, 0x80) stay.
  EXPECT_EQ(
      Edited("caf\xE9 \x80", [](std::string& t) { t += " \xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80"; }),
      "caf\xE9 \x80 \xFC&#8364;&#128512;");
  // Written back and read as Latin-1 again, the next save starts from those bytes.
  LoadedTemplate t = DecodeTemplate(Bytes("\xE9"));
  const std::vector<uint8_t> written = EncodeTemplate(t, "ab");
  EXPECT_EQ(Str(written), "ab");
  const LoadedTemplate again = DecodeTemplateAs(written, t.encoding);
  EXPECT_EQ(again.encoding, TemplateEncoding::kLatin1);
  EXPECT_EQ(Str(EncodeTemplate(again, "ab\xC3\xA9")), "ab\xE9");
}

TEST(TemplateFileRules, SaveInPlaceAndTitle) {
  const std::string installed = "/opt/tamo/share/tamo/templates";
  struct Case {
    std::string path;
    bool is_default;
    bool may_save;
  };
  const Case cases[] = {
      {"/home/u/t_index.htm", false, true},
      {"/home/u/t_index.htm", true, false},
      {installed + "/t_index.htm", false, false},
      {installed + "/sub/../t_item.htm", false, false},
      {installed + "/../templates/t_item.htm", false, false},
      {"/opt/tamo/share/tamo/templates2/t.htm", false, true},
      {"", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(MaySaveInPlace(c.path, c.is_default, installed), c.may_save);
  }
  EXPECT_TRUE(MaySaveInPlace("/a/b.htm", false, ""));
  EXPECT_FALSE(MaySaveInPlace(installed + "/t.htm", false, installed + "/"));
  EXPECT_EQ(TemplateEditorTitle("/x/y/t_image.htm", true), "t_image.htm *");
  EXPECT_EQ(TemplateEditorTitle("/x/y/t_image.htm", false), "t_image.htm  ");
}

}  // namespace
}  // namespace tamo
