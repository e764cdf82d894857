// What a picture file says about how its pixels are to be shown: the EXIF orientation and the
// colour space (an embedded ICC profile, the EXIF/DCF mark of Adobe RGB, or a HEIF's colour
// codes). Read from JPEG APP1 and APP2 markers, PNG eXIf and iCCP chunks, WebP EXIF and ICCP
// chunks, a TIFF's first directory (whose orientation counts only when it transposes: the
// decoder applies the others itself) and the profile or colour codes of a HEIF or AVIF picture
// (through libheif, which turns those pictures upright itself), each read bounded and never
// past its end; a file that cannot be read, or a part that does not parse, simply says
// nothing. Stateless; any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tamo {

struct PhotoFacts {
  int orientation = 1;       // EXIF 1-8; 1 when the file says nothing
  std::vector<uint8_t> icc;  // the embedded profile; empty: none
  bool adobe_rgb = false;    // no profile, but the EXIF marks the pixels as Adobe RGB
  // No profile, but the colour given by codes (a HEIF's nclx, numbered as in ITU-T H.273):
  // the primaries and the transfer curve; 2 is "unspecified".
  int color_primaries = 2;
  int transfer = 2;
};

// What to read: facts nobody asked for are not looked for.
struct PhotoFactsWanted {
  bool orientation = false;
  bool color = false;
};

PhotoFacts ReadPhotoFacts(const std::string& path, PhotoFactsWanted wanted);

// The same from a JPEG's bytes up to its first scan (the fuzzer's and the tests' entry).
PhotoFacts JpegPhotoFacts(std::span<const uint8_t> jpeg, PhotoFactsWanted wanted);

// The same from a file's bytes, of the format its extension names (JPEG, PNG, TIFF, WebP).
PhotoFacts PhotoFactsFromBytes(std::span<const uint8_t> file, std::string_view extension,
                               PhotoFactsWanted wanted);

// From an EXIF TIFF structure: its orientation and whether it marks Adobe RGB.
void ExifPhotoFacts(std::span<const uint8_t> tiff, PhotoFacts& facts);

}  // namespace tamo
