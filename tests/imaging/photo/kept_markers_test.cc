// Which XMP and Photoshop markers a full-size image keeps, by the policy, when they read whole
// and when they do not.
#include "imaging/photo/kept_markers.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/metadata/jpeg_bytes.h"

namespace tamo {
namespace {

using testing::Bytes;
using testing::Cat;
using testing::Dataset;
using testing::Resource;
using testing::Text;

// The payload starts at the signature, without marker bytes or length field, so a signature's
// closing NUL has to be part of the view passed in.
JpegMarker Marker(int code, std::string_view signature, const Bytes& rest) {
  return {code, Cat({Text(signature), rest})};
}

// The explicit length takes in the closing NUL: 28 characters and the NUL make 29. Built from the
// literal alone, the view would end before it.
constexpr std::string_view kXmp{"http://ns.adobe.com/xap/1.0/\0", 29};
constexpr std::string_view kExtended{"http://ns.adobe.com/xmp/extension/\0", 35};
constexpr std::string_view kPhotoshop{"Photoshop 3.0\0", 14};

const std::string kGpsPacket =
    "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
    "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description "
    "xmlns:exif='http://ns.adobe.com/exif/1.0/' xmlns:tiff='http://ns.adobe.com/tiff/1.0/' "
    "exif:GPSLatitude='1' exif:FNumber='8' tiff:Orientation='6'/></rdf:RDF></x:xmpmeta>";

TEST(KeptMarkers, XmpAndIptcAreRewrittenWhenTheyReadWholeAndDroppedWhenPrivateDataMayHide) {
  const JpegMarker xmp = Marker(0xE1, kXmp, Text(kGpsPacket));
  // Sixty bytes end inside the value of xmlns:rdf, just after "http", so the signature is right
  // but the XML cannot be parsed.
  const JpegMarker broken_xmp = Marker(0xE1, kXmp, Text(kGpsPacket.substr(0, 60)));
  const JpegMarker extended = Marker(0xE1, kExtended, Text("GUID and a part"));
  const JpegMarker iptc = Marker(
      0xED, kPhotoshop, Resource(0x0404, Cat({Dataset(2, 90, "Bern"), Dataset(2, 80, "A")})));
  // The resource ends straight after its id, with no name, size or data.
  const JpegMarker broken_iptc = Marker(0xED, kPhotoshop, Text("8BIM\x04\x04"));
  const JpegMarker other_app13 = Marker(0xED, "Adobe_CM", Text("xyz"));
  const std::vector<JpegMarker> all = {xmp, broken_xmp, extended, iptc, broken_iptc, other_app13};

  // RewriteKeptMarkers edits the vector in place, so each policy starts from a fresh copy.
  auto rewritten = [&](bool turned, bool remove_private) {
    std::vector<JpegMarker> m = all;
    KeptMarkerPolicy policy;
    policy.turned_upright = turned;
    policy.remove_private = remove_private;
    RewriteKeptMarkers(m, policy);
    return m;
  };
  auto text = [](const JpegMarker& m) { return std::string(m.data.begin(), m.data.end()); };

  // Private: the rewritten XMP and IPTC stay, what does not read whole goes.
  std::vector<JpegMarker> m = rewritten(false, true);
  // Left of the six are xmp, iptc and other_app13, still in their order. The indexes below rely on
  // that count.
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(text(m[0]).find("GPSLatitude"), std::string::npos);
  // The input has single quotes; the double ones show that the packet was written anew.
  EXPECT_NE(text(m[0]).find("exif:FNumber=\"8\""), std::string::npos);
  EXPECT_NE(text(m[0]).find("tiff:Orientation=\"6\""), std::string::npos) << "not turned";
  // Dataset 2:90 is gone and the resource is built around 2:80 alone.
  EXPECT_EQ(m[1].data, Cat({Text(kPhotoshop), Resource(0x0404, Dataset(2, 80, "A"))}));
  EXPECT_EQ(m[2].data, other_app13.data);

  // Turned only: the XMP says upright, everything else stays as it was.
  m = rewritten(true, false);
  // Without remove_private even the broken markers and the extended part stay.
  ASSERT_EQ(m.size(), all.size());
  EXPECT_NE(text(m[0]).find("tiff:Orientation=\"1\""), std::string::npos);
  EXPECT_NE(text(m[0]).find("GPSLatitude"), std::string::npos);
  for (size_t i = 1; i < all.size(); ++i) EXPECT_EQ(m[i].data, all[i].data) << i;
}

}  // namespace
}  // namespace tamo
