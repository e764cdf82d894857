// The XMP rewriter on a packet written by exiftool (read back by exiftool), on the forms RDF/XML
// allows for one property, and on packets it must refuse.
#include "imaging/photo/xmp_rewrite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "imaging/photo/xmp_packet.h"
#include "platform/file_io.h"
#include "tests/metadata/tool_run.h"

namespace tamo {
namespace {

using testing::Quote;
using testing::RunShell;

// Every tag exiftool reads from an XMP file, group:name to its JSON value, without the file's
// own facts.
std::map<std::string, std::string> XmpTags(const std::string& path) {
  // SourceFile has no group, so the split leaves it whole and the same list catches it. Sorted
  // keys let structs compare as text, and json.dumps escapes tabs and line breaks inside values,
  // which keeps one tag to a line.
  static constexpr char kLines[] =
      "import json,sys\n"
      "for k,v in json.load(sys.stdin)[0].items():\n"
      "  if k.split(':')[0] in ('SourceFile','ExifTool','System','File','Composite'): continue\n"
      "  print(k + '\\t' + json.dumps(v, sort_keys=True, ensure_ascii=False))\n";
  // The option -G1 gives group names such as XMP-exif, -n leaves numbers unformatted, and -struct
  // reports a structure as one tag instead of one per field.
  testing::RunResult r = RunShell("/usr/bin/exiftool -j -G1 -n -struct " + Quote(path) +
                                  " | /usr/bin/python3 -c " + Quote(kLines));
  std::map<std::string, std::string> tags;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    // The first tab is the separator, since a tab inside a value arrives escaped.
    const size_t tab = line.find('\t');
    if (tab != std::string::npos) tags[line.substr(0, tab)] = line.substr(tab + 1);
  }
  return tags;
}

// Each test gets a private folder of its own, removed with all it holds. If the folder cannot be
// made, the fatal failure in SetUp keeps the test body from running.
class XmpRewriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto dir = MakePrivateTempFolder("tamo-xmp-test");
    ASSERT_TRUE(dir.ok());
    dir_ = *dir;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
};

TEST_F(XmpRewriteTest, ExiftoolPacketLosesLocationAndIdentityAndKeepsEverythingElse) {
  const std::string in = dir_ + "/in.xmp", out = dir_ + "/out.xmp";
  // These are the names as XmpTags reads them back, not as they are written below:
  // LocationShownCity goes in as a flat tag and comes back within the struct LocationShown.
  const char* gone[] = {
      "XMP-exif:GPSLatitude",        "XMP-exif:GPSLongitude",    "XMP-exif:GPSAltitude",
      "XMP-photoshop:City",          "XMP-photoshop:State",      "XMP-photoshop:Country",
      "XMP-iptcCore:Location",       "XMP-iptcCore:CountryCode", "XMP-iptcExt:LocationShown",
      "XMP-iptcExt:LocationCreated", "XMP-aux:SerialNumber",     "XMP-aux:LensSerialNumber",
      "XMP-aux:OwnerName",           "XMP-exifEX:SerialNumber",  "XMP-exifEX:LensSerialNumber",
      "XMP-exifEX:OwnerName"};
  // The packet mixes what must go with what must stay, so that removing too much shows as well as
  // removing too little. The # after Orientation writes the raw number 6, and the title carries
  // UTF-8 and characters that XML must escape. Errors go to the output, where the assertion below
  // prints them.
  testing::RunResult made = RunShell(
      "/usr/bin/exiftool -q -o " + Quote(in) +
      " -XMP-exif:GPSLatitude=46.5 -XMP-exif:GPSLongitude=7.9 -XMP-exif:GPSAltitude=500 "
      "-XMP-photoshop:City=Bern -XMP-photoshop:State=BE -XMP-photoshop:Country=Switzerland "
      "'-XMP-iptcCore:Location=Old town' -XMP-iptcCore:CountryCode=CH "
      "-XMP-iptcExt:LocationShownCity=Thun -XMP-iptcExt:LocationCreatedCity=Spiez "
      "-XMP-aux:SerialNumber=A1 -XMP-aux:OwnerName=Ann -XMP-aux:LensSerialNumber=L1 "
      "-XMP-exifEX:SerialNumber=B2 -XMP-exifEX:LensSerialNumber=L2 -XMP-exifEX:OwnerName=Ann "
      "'-XMP-dc:Rights=(c) Ann' '-XMP-dc:Creator=Ann A' '-XMP-dc:Description=A lake' "
      "-XMP-photoshop:Headline=Dawn -XMP-dc:Subject=lake -XMP-dc:Subject=dawn "
      "-XMP-exif:FNumber=8 -XMP-tiff:Orientation#=6 -XMP-xmp:Rating=4 "
      "-XMP-iptcCore:CreatorWorkEmail=ann@example.org "
      "'-XMP-dc:Title=T\xC3\xABst & <b> \"q\"' 2>&1");
  ASSERT_EQ(made.exit_code, 0) << made.out;
  Result<std::vector<uint8_t>> packet = ReadWholeFile(in);
  ASSERT_TRUE(packet.ok());
  // Both choices are made in one call, so removal and the new orientation have to work together on
  // the same packet.
  std::optional<XmpRewrite> r =
      RewriteXmp({reinterpret_cast<const char*>(packet->data()), packet->size()},
                 {.remove_private = true, .orientation_upright = true});
  ASSERT_TRUE(r.has_value());
  ASSERT_TRUE(r->changed);
  // The result goes to a file so that exiftool, a reader independent of our parser, judges it.
  ASSERT_TRUE(
      WriteFileAtomic(out, {reinterpret_cast<const uint8_t*>(r->packet.data()), r->packet.size()})
          .ok());

  std::map<std::string, std::string> before = XmpTags(in), after = XmpTags(out);
  // Values are JSON, hence the inner quotes. Stopping here keeps a failed readback from being
  // compared any further.
  ASSERT_EQ(before["XMP-dc:Rights"], "\"(c) Ann\"");
  for (const char* tag : gone) {
    // The erase does two things: its count of 1 proves that exiftool really wrote the tag, and it
    // turns the map into what is expected after the rewrite.
    EXPECT_EQ(before.erase(tag), 1u) << tag << " was written";
    EXPECT_EQ(after.count(tag), 0u) << tag;
  }
  EXPECT_EQ(before["XMP-tiff:Orientation"], "6");
  // Orientation is the one value that changes instead of going, so the expected map takes the
  // upright 1 in place of 6.
  before["XMP-tiff:Orientation"] = "1";
  // Rights, creator, description, title with its escapes and the rest read back unchanged.
  EXPECT_EQ(after, before);

  // Rewritten once, nothing is left to change.
  std::optional<XmpRewrite> again =
      RewriteXmp(r->packet, {.remove_private = true, .orientation_upright = true});
  ASSERT_TRUE(again.has_value());
  // This holds for the orientation too: one that is already 1 does not count as a change.
  EXPECT_FALSE(again->changed);
}

// Only x and rdf are bound here. A body has to declare any other prefix itself, and the unbound
// prefix case further down depends on that.
constexpr char kHead[] =
    "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>"
    "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
    "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>";
constexpr char kTail[] = "</rdf:RDF></x:xmpmeta><?xpacket end='w'?>";

std::string Packet(const std::string& body) { return kHead + body + kTail; }

TEST(XmpRewrite, PropertiesGoByTheirNamespaceWhateverTheirFormOrPrefix) {
  // The two texts are looked for only when changed is true, so a case that expects no change
  // leaves them empty.
  struct Case {
    const char* what;
    std::string body;
    bool changed;
    const char* must_stay;  // a text the rewritten packet still holds
    const char* must_go;
  };
  // The order matters: the checks after the loop take the last case as cases[6], so a case added
  // before it shifts that index. Expected attributes are in double quotes, as the rewriter writes
  // them, although the bodies use single ones.
  const Case cases[] = {
      {"as an attribute",
       "<rdf:Description rdf:about='' xmlns:exif='http://ns.adobe.com/exif/1.0/' "
       "exif:GPSLatitude='46,30.0N' exif:FNumber='8/1'/>",
       true, "exif:FNumber=\"8/1\"", "GPSLatitude"},
      {"another prefix for the namespace",
       "<rdf:Description xmlns:e='http://ns.adobe.com/exif/1.0/'><e:GPSAltitude>5</e:GPSAltitude>"
       "<e:FNumber>8</e:FNumber></rdf:Description>",
       true, "<e:FNumber>8</e:FNumber>", "GPSAltitude"},
      {"the default namespace",
       "<rdf:Description><City xmlns='http://ns.adobe.com/photoshop/1.0/'>Bern</City>"
       "<Headline xmlns='http://ns.adobe.com/photoshop/1.0/'>Dawn</Headline></rdf:Description>",
       true, "<Headline xmlns=\"http://ns.adobe.com/photoshop/1.0/\">Dawn</Headline>", "Bern"},
      {"the usual prefix for another namespace",
       "<rdf:Description xmlns:exif='urn:other'><exif:GPSLatitude>1</exif:GPSLatitude>"
       "</rdf:Description>",
       false, "", ""},
      {"a struct with its fields",
       "<rdf:Description xmlns:I='http://iptc.org/std/Iptc4xmpExt/2008-02-29/'><I:LocationShown>"
       "<rdf:Bag><rdf:li rdf:parseType='Resource'><I:City>Thun</I:City></rdf:li></rdf:Bag>"
       "</I:LocationShown><I:PersonInImage><rdf:Bag><rdf:li>Ann</rdf:li></rdf:Bag>"
       "</I:PersonInImage></rdf:Description>",
       true, "<rdf:li>Ann</rdf:li>", "Thun"},
      {"the link to extended parts",
       "<rdf:Description xmlns:n='http://ns.adobe.com/xmp/note/' n:HasExtendedXMP='ABC'/>", true,
       "<rdf:Description", "HasExtendedXMP"},
      {"comments, instructions, CDATA and escapes stay",
       "<!-- note --><?app data?><rdf:Description xmlns:dc='http://purl.org/dc/elements/1.1/' "
       "xmlns:aux='http://ns.adobe.com/exif/1.0/aux/' dc:format='a&#10;b&quot;'>"
       "<aux:SerialNumber>1</aux:SerialNumber><dc:title><![CDATA[x < y & ]]></dc:title>"
       "</rdf:Description>",
       true, "<!-- note --><?app data?>", "SerialNumber"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string packet = Packet(c.body);
    std::optional<XmpRewrite> r = RewriteXmp(packet, {.remove_private = true});
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->changed, c.changed);
    // An empty must_go would be found at position 0 of any packet and fail the check below, so
    // unchanged cases end here.
    if (!c.changed) continue;
    EXPECT_NE(r->packet.find(c.must_stay), std::string::npos) << r->packet;
    EXPECT_EQ(r->packet.find(c.must_go), std::string::npos) << r->packet;
    // What the rewrite wrote parses to what it meant: written again, it is the same.
    std::optional<xmp::Packet> tree = xmp::Parse(r->packet);
    ASSERT_TRUE(tree.has_value());
    // Parsing and writing once more must give the same bytes, which would fail if an escape were
    // doubled or lost on the way.
    EXPECT_EQ(xmp::Write(*tree), r->packet);
  }
  // Escapes and CDATA read back as the same values.
  auto tree = xmp::Parse(RewriteXmp(Packet(cases[6].body), {.remove_private = true})->packet);
  ASSERT_TRUE(tree.has_value());
  // The root is x:xmpmeta and its first child rdf:RDF. The comment and the instruction count as
  // children 0 and 1 there, so the description is number 2.
  const xmp::Node& description = tree->root.children[0].children[2];
  // dc:format is the last attribute of the description. Its line break must be written as a
  // character reference again, because XML parsers turn a bare one in an attribute into a space.
  EXPECT_EQ(description.attributes.back().value, "a\nb\"");
  // With aux:SerialNumber removed, dc:title is the first child, and its own first child holds the
  // text. The value is compared, not whether it is still written as CDATA.
  EXPECT_EQ(description.children[0].children[0].text, "x < y & ");
}

TEST(XmpRewrite, OrientationIsSetUprightInBothForms) {
  // The same property as an attribute with 6 and as an element with 8. The check below accepts
  // either form in the output, so it ties the rewriter to the value and not to the notation.
  for (const char* body :
       {"<rdf:Description xmlns:tiff='http://ns.adobe.com/tiff/1.0/' tiff:Orientation='6'/>",
        "<rdf:Description xmlns:tiff='http://ns.adobe.com/tiff/1.0/'>"
        "<tiff:Orientation>8</tiff:Orientation></rdf:Description>"}) {
    SCOPED_TRACE(body);
    // remove_private stays false, so the change reported can only come from the orientation.
    std::optional<XmpRewrite> r = RewriteXmp(Packet(body), {.orientation_upright = true});
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(r->changed);
    EXPECT_TRUE(r->packet.find("tiff:Orientation=\"1\"") != std::string::npos ||
                r->packet.find("<tiff:Orientation>1</tiff:Orientation>") != std::string::npos)
        << r->packet;
    // Without the choice the same packet is left alone.
    EXPECT_FALSE(RewriteXmp(Packet(body), {})->changed);
  }
}

TEST(XmpRewrite, PacketsNotParsedWholeAreRefused) {
  std::string deep;
  // One level more than the limit, before the outer elements are even counted. The tags balance
  // and rdf is bound, which leaves the depth as the only reason to refuse.
  for (int i = 0; i < xmp::kMaxDepth + 1; ++i) deep += "<rdf:Bag>";
  for (int i = 0; i < xmp::kMaxDepth + 1; ++i) deep += "</rdf:Bag>";
  // The base for the cut, trailing and padded variants. That it is accepted itself follows from
  // the last check, where only NULs are added.
  const std::string good = Packet("<rdf:Description/>");
  // Each packet has a single fault. The cut takes 30 of the 41 bytes of kTail, so it ends just
  // after the "<" that would close x:xmpmeta.
  const std::pair<const char*, std::string> cases[] = {
      {"cut short", good.substr(0, good.size() - 30)},
      {"unbalanced", Packet("<rdf:Description>")},
      {"an undefined entity", Packet("<rdf:Description>&city;</rdf:Description>")},
      {"a document type with entities",
       "<!DOCTYPE x [<!ENTITY a 'b'>]><x:xmpmeta xmlns:x='adobe:ns:meta/'>&a;</x:xmpmeta>"},
      {"a root that is not XMP", "<html><body/></html>"},
      {"an unbound prefix", Packet("<exif:GPSLatitude>1</exif:GPSLatitude>")},
      {"nested too deep", Packet(deep)},
      {"not UTF-8", Packet("<rdf:Description>\xFF\xFE</rdf:Description>")},
      {"text after the root", good + "trailing"},
      {"empty", ""},
  };
  for (const auto& [what, packet] : cases) {
    // A refusal is an empty optional, which a caller can tell from a packet that was read whole
    // and needed no change.
    EXPECT_FALSE(RewriteXmp(packet, {.remove_private = true}).has_value()) << what;
  }
  // NUL padding after the packet is no fault.
  EXPECT_TRUE(RewriteXmp(good + std::string(5, '\0'), {.remove_private = true}).has_value());
}

}  // namespace
}  // namespace tamo
