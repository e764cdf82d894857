// Renders Tamo's sample photographs (and the installation's "lake.jpg") with camera and
// caption metadata, so the demo gallery and the tests have real-looking pictures without
// downloading any.
//   sample_pictures OUT_FOLDER LAKE_JPG

#include <cstddef>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include <string>
#include <thread>
#include <vector>

#include "picture_tags.h"
#include "scene.h"

namespace tamo::samples {
namespace {

// kSamples fills this struct by position, so a field that is added or moved has to be changed in
// every row as well.
struct Sample {
  const char* file;
  int width, height;
  SceneStyle style;
  // Written twice into the IPTC data, as the object name and as the headline.
  const char* title;
  const char* caption;
  const char* city;
  const char* state;
  const char* country;
  // WriteJpeg cuts the day out by character position, so the punctuation and zero padding matter.
  const char* date;  // "YYYY:MM:DD HH:MM:SS"
  // The exposure time is 1/exposure_den seconds for values above 4. Smaller ones take the
  // long-exposure path in WriteJpeg, which divides by this number, so it must not be 0.
  uint32_t exposure_den;
  // The f-number times ten, which keeps the table in whole numbers: 28 is written as 28/10, f/2.8.
  uint32_t f_tenths;
  uint32_t focal_mm;
  int iso;
};

// Keeps the rows of the table short. Channels run from 0 to 1, where 1 becomes byte value 255
// before vignette and grain.
constexpr Rgb C(float r, float g, float b) { return {r, g, b}; }

// Row 0 has a second role: kLake below copies it, so putting another row first also changes the
// picture written to LAKE_JPG. A row's index is also the number main prints when that picture
// fails. The first number inside the braces of a style is its noise seed; changing it gives
// different clouds, ridges and trees with the same colours.
const Sample kSamples[] = {
    {"alpine_lake.jpg",
     1600,
     1200,
     {11, C(.18f, .38f, .72f), C(.72f, .82f, .92f), C(1, .95f, .82f), .72f, .16f, .02f, .35f,
      C(1, 1, 1), C(.62f, .66f, .74f), 4, C(.28f, .34f, .30f), .58f, true, C(.10f, .22f, .30f),
      C(.28f, .36f, .16f), true, 0},
     "Alpine lake",
     "Still water under the northern ridge, late morning.",
     "Ostfeld",
     "Tirol",
     "Austria",
     "2026:07:14 10:42:08",
     250,
     80,
     35,
     100},
    {"sunset_bay.jpg",
     1600,
     1200,
     {23, C(.20f, .16f, .36f), C(.98f, .58f, .30f), C(1, .70f, .35f), .42f, .50f, .035f, .45f,
      C(1, .72f, .55f), C(.42f, .26f, .34f), 2, C(.20f, .14f, .18f), .62f, true,
      C(.16f, .10f, .16f), C(.30f, .22f, .14f), false, 0},
     "Sunset bay",
     "The sun sets behind the headland; the bay turns to copper.",
     "Porth Ewan",
     "Cornwall",
     "United Kingdom",
     "2026:08:02 20:51:33",
     500,
     110,
     70,
     200},
    {"misty_valley.jpg",
     1600,
     1200,
     {37, C(.55f, .60f, .66f), C(.86f, .87f, .86f), C(1, .98f, .9f), .30f, .22f, 0, .7f,
      C(.92f, .92f, .92f), C(.70f, .72f, .74f), 5, C(.22f, .30f, .24f), .66f, false,
      C(.2f, .3f, .3f), C(.24f, .34f, .18f), true, .8f},
     "Misty valley",
     "Morning fog fills the valley between wooded hills.",
     "Valdeira",
     "Minho",
     "Portugal",
     "2026:10:21 07:58:12",
     125,
     56,
     50,
     400},
    {"desert_dusk.jpg",
     1600,
     1200,
     {41, C(.16f, .20f, .42f), C(.96f, .66f, .42f), C(1, .78f, .5f), .80f, .55f, .03f, .1f,
      C(1, .8f, .7f), C(.5f, .4f, .45f), 3, C(.55f, .30f, .18f), .64f, false, C(.2f, .2f, .2f),
      C(.74f, .50f, .30f), false, .1f},
     "Desert at dusk",
     "Red rock ridges after the sun has gone down.",
     "Tamarit",
     "Ouarzazate",
     "Morocco",
     "2026:03:30 18:47:05",
     60,
     40,
     24,
     800},
    {"winter_peaks.jpg",
     1600,
     1200,
     {53, C(.22f, .42f, .78f), C(.82f, .88f, .96f), C(1, 1, .95f), .20f, .12f, .018f, .15f,
      C(1, 1, 1), C(.7f, .75f, .82f), 4, C(.82f, .86f, .92f), .70f, false, C(.2f, .3f, .4f),
      C(.90f, .93f, .97f), true, .05f},
     "Winter peaks",
     "Fresh snow on the high peaks; clear and cold.",
     "Sils",
     "Graubuenden",
     "Switzerland",
     "2026:01:09 12:15:40",
     1000,
     110,
     85,
     100},
    {"green_meadow.jpg",
     1600,
     1200,
     {61, C(.26f, .50f, .86f), C(.74f, .86f, .96f), C(1, 1, .9f), .85f, .10f, 0, .5f, C(1, 1, 1),
      C(.6f, .64f, .72f), 2, C(.30f, .42f, .26f), .60f, false, C(.2f, .3f, .4f),
      C(.36f, .58f, .20f), false, 0},
     "Green meadow",
     "Summer clouds over the meadows of the upper valley.",
     "Lenk",
     "Bern",
     "Switzerland",
     "2026:06:18 14:03:27",
     320,
     90,
     28,
     100},
    {"northern_fjord.jpg",
     1600,
     1200,
     {71, C(.30f, .40f, .55f), C(.70f, .76f, .80f), C(1, .95f, .85f), .6f, .3f, 0, .75f,
      C(.85f, .87f, .9f), C(.45f, .5f, .56f), 4, C(.20f, .26f, .28f), .55f, true,
      C(.08f, .16f, .20f), C(.22f, .30f, .18f), true, .25f},
     "Northern fjord",
     "Low clouds drift along the steep walls of the fjord.",
     "Aurland",
     "Vestland",
     "Norway",
     "2026:09:05 16:20:51",
     200,
     71,
     40,
     200},
    {"golden_hour.jpg",
     1600,
     1200,
     {83, C(.34f, .40f, .62f), C(1, .80f, .52f), C(1, .82f, .55f), .25f, .48f, .03f, .3f,
      C(1, .88f, .7f), C(.6f, .5f, .5f), 3, C(.40f, .32f, .20f), .63f, false, C(.2f, .3f, .3f),
      C(.62f, .52f, .22f), true, .15f},
     "Golden hour",
     "Evening light over the wheat fields and the distant hills.",
     "Montalcino",
     "Toscana",
     "Italy",
     "2026:07:01 20:12:44",
     160,
     63,
     105,
     100},
    {"blue_night.jpg",
     1600,
     1200,
     {97, C(.03f, .05f, .16f), C(.20f, .26f, .46f), C(.9f, .92f, 1), .70f, .20f, .012f, .1f,
      C(.3f, .34f, .45f), C(.1f, .12f, .2f), 3, C(.08f, .10f, .16f), .64f, true,
      C(.03f, .05f, .10f), C(.08f, .10f, .12f), true, 0},
     "Blue night",
     "Moonrise over the lake, long exposure.",
     "Bled",
     "Gorenjska",
     "Slovenia",
     "2026:11:14 22:31:09",
     2,
     28,
     24,
     1600},
    {"autumn_hills.jpg",
     1600,
     1200,
     {101, C(.30f, .48f, .76f), C(.84f, .86f, .88f), C(1, .95f, .85f), .15f, .2f, 0, .4f,
      C(1, .98f, .95f), C(.6f, .6f, .64f), 3, C(.62f, .34f, .14f), .60f, true, C(.14f, .16f, .14f),
      C(.56f, .30f, .10f), true, .1f},
     "Autumn hills",
     "The beech woods at their brightest, mirrored in the reservoir.",
     "Lauterbach",
     "Hessen",
     "Germany",
     "2026:10:12 11:07:36",
     400,
     80,
     50,
     200},
    {"storm_front.jpg",
     1600,
     1200,
     {113, C(.20f, .22f, .28f), C(.56f, .58f, .60f), C(.9f, .9f, .85f), .5f, .25f, 0, .95f,
      C(.66f, .68f, .70f), C(.22f, .23f, .26f), 2, C(.20f, .24f, .18f), .68f, false,
      C(.2f, .2f, .2f), C(.30f, .40f, .20f), false, .1f},
     "Storm front",
     "A squall line moves in over the plain.",
     "Kecskemet",
     "Bacs-Kiskun",
     "Hungary",
     "2026:05:27 17:44:02",
     640,
     80,
     18,
     400},
    {"coastal_morning.jpg",
     1600,
     1200,
     {127, C(.40f, .58f, .82f), C(.96f, .86f, .74f), C(1, .9f, .7f), .12f, .40f, .025f, .25f,
      C(1, .95f, .9f), C(.7f, .66f, .7f), 2, C(.30f, .30f, .30f), .58f, true, C(.14f, .32f, .40f),
      C(.86f, .78f, .60f), false, .2f},
     "Coastal morning",
     "Calm sea at first light, seen from the dunes.",
     "Ameland",
     "Friesland",
     "Netherlands",
     "2026:06:03 06:18:45",
     800,
     110,
     35,
     100},
    {"tall_pines.jpg",
     1200,
     1600,
     {131, C(.22f, .44f, .78f), C(.80f, .86f, .92f), C(1, .98f, .9f), .5f, .12f, .025f, .3f,
      C(1, 1, 1), C(.6f, .65f, .72f), 3, C(.26f, .34f, .30f), .55f, false, C(.2f, .3f, .3f),
      C(.24f, .36f, .16f), true, .2f},
     "Tall pines",
     "Old pines on the ridge path.",
     "Rila",
     "Kyustendil",
     "Bulgaria",
     "2026:08:22 09:36:18",
     200,
     56,
     24,
     200},
    {"lake_tower.jpg",
     1200,
     1600,
     {139, C(.16f, .24f, .52f), C(.94f, .62f, .44f), C(1, .72f, .42f), .35f, .40f, .04f, .4f,
      C(1, .76f, .6f), C(.44f, .3f, .38f), 3, C(.22f, .18f, .22f), .52f, true, C(.14f, .10f, .16f),
      C(.22f, .18f, .12f), true, .1f},
     "Evening lake",
     "The lake after sunset, portrait view.",
     "Hallstatt",
     "Oberoesterreich",
     "Austria",
     "2026:09:19 19:48:26",
     100,
     40,
     50,
     400},
    {"cliff_sea.jpg",
     1200,
     1600,
     {149, C(.30f, .52f, .84f), C(.78f, .86f, .94f), C(1, 1, .9f), .7f, .1f, 0, .5f, C(1, 1, 1),
      C(.62f, .66f, .74f), 2, C(.46f, .42f, .36f), .50f, true, C(.10f, .30f, .42f),
      C(.40f, .46f, .24f), false, 0},
     "Sea cliffs",
     "Looking down the cliffs to the open sea.",
     "Etretat",
     "Normandie",
     "France",
     "2026:05:10 13:25:59",
     500,
     90,
     16,
     100},
};

// The installation's sample picture for the effect editors.
const Sample kLake = kSamples[0];

// Encodes one finished picture with its two metadata segments. `rgb` must hold width * height * 3
// bytes, top row first, for the size given in `s`, because rows are addressed from that size
// without a check against the vector. Returns false when the file can't be opened or closed
// properly.
bool WriteJpeg(const std::string& path, const Sample& s, const std::vector<uint8_t>& rgb) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr jerr{};
  // Set before jpeg_create_compress, which may already report errors through it. The standard
  // handler ends the process on a fatal libjpeg error, so such an error doesn't come back as a
  // false result.
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, f);
  cinfo.image_width = static_cast<JDIMENSION>(s.width);
  cinfo.image_height = static_cast<JDIMENSION>(s.height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // Derives its settings from the input colour space, so that has to be set first. It also resets
  // the quality, which is why jpeg_set_quality follows it.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 88, TRUE);
  // Markers can be added only between this call and the first scanline, so both metadata segments
  // are built and written here.
  jpeg_start_compress(&cinfo, TRUE);

  // Filled in the field order of CameraFacts. The 10 is the denominator of the f-number and the 1
  // after focal_mm that of the focal length, so 80 and 35 become 80/10 and 35/1. After the ISO
  // value come flash, metering mode, exposure program and a bias of 0/1.
  CameraFacts cam{"Tamo Optics",
                  "Fieldmaster 24",
                  s.date,
                  1,
                  s.exposure_den,
                  s.f_tenths,
                  10,
                  s.focal_mm,
                  1,
                  s.iso,
                  16,
                  5,
                  3,
                  0,
                  1,
                  s.width,
                  s.height};
  // Long exposures are stored as tenths of a second, with 30 / exposure_den in whole-number
  // division as the numerator. A table value of 2 gives 15/10, which is 1.5 s; 4 would give 7/10.
  // Both values are computed from `s`, so changing cam.exposure_den here doesn't disturb the
  // numerator.
  if (s.exposure_den <= 4) cam.exposure_num = 30 / s.exposure_den, cam.exposure_den = 10;
  std::vector<uint8_t> exif = BuildExifSegment(cam);
  // libjpeg writes the marker code and the length field itself, so the builder returns only the
  // data behind them. A JPEG marker can carry at most 65533 data bytes.
  jpeg_write_marker(&cinfo, JPEG_APP0 + 1, exif.data(), static_cast<unsigned>(exif.size()));

  // Reads exactly ten characters, so the date must have at least that many. The three pieces taken
  // below skip the colons at positions 4 and 7: "2026:07:14" becomes "20260714", the form IPTC
  // uses for dates.
  std::string day(s.date, 10);
  // Also filled by position. All the members are strings, so two swapped values would still
  // compile and end up under the wrong IPTC dataset.
  IptcFacts iptc{s.title,
                 s.title,
                 s.caption,
                 "Tamo Sample Studio",
                 "Staff photographer",
                 "Tamo",
                 "Rendered sample",
                 s.city,
                 s.state,
                 s.country,
                 "Landscape",
                 "(c) 2026 Tamo Sample Studio",
                 day.substr(0, 4) + day.substr(5, 2) + day.substr(8, 2),
                 "Tamo"};
  std::vector<uint8_t> app13 = BuildIptcSegment(iptc);
  jpeg_write_marker(&cinfo, JPEG_APP0 + 13, app13.data(), static_cast<unsigned>(app13.size()));

  for (int y = 0; y < s.height; ++y) {
    // The cast is needed because libjpeg's row type isn't const; compression only reads the row.
    // Widening y first makes the whole product size_t. In a picture 1600 wide, row 2 starts at
    // byte 9600.
    JSAMPROW row = const_cast<JSAMPROW>(&rgb[static_cast<size_t>(y) * s.width * 3]);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  // Writes out the remaining compressed data and the end marker, so it must run while `f` is still
  // open and after all s.height rows have been passed in.
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // Buffered bytes may reach the disk only at the close, so a failure here counts as a failed
  // picture.
  return std::fclose(f) == 0;
}

}  // namespace
}  // namespace tamo::samples

// Renders each picture in a thread of its own, then reports. The exit code is 2 for wrong
// arguments, 1 if a picture failed and 0 otherwise.
int main(int argc, char** argv) {
  using namespace tamo::samples;
  if (argc != 3) {
    std::fprintf(stderr, "usage: sample_pictures OUT_FOLDER LAKE_JPG\n");
    return 2;
  }
  std::string out = argv[1];
  std::vector<std::thread> workers;
  // One slot per picture, sized before the threads start and not resized afterwards. Elements of
  // type int are separate objects, so the threads can write their own slots without a lock;
  // vector<bool> packs its flags into shared words and would not allow that.
  std::vector<int> failed(std::size(kSamples) + 1, 0);
  // The bound is inclusive on purpose: the index one past the table stands for the lake picture.
  // With 15 rows, indices 0 to 14 are gallery pictures and 15 is LAKE_JPG.
  for (size_t i = 0; i <= std::size(kSamples); ++i) {
    // `i` is captured by value because the loop goes on changing it while the threads run. The
    // captures by reference stay valid since main joins the threads before those variables go
    // away.
    workers.emplace_back([&, i] {
      const Sample& s = i < std::size(kSamples) ? kSamples[i] : kLake;
      // OUT_FOLDER has to exist already, as fopen doesn't create folders.
      std::string path = i < std::size(kSamples) ? out + "/" + s.file : argv[2];
      Sample sized = s;
      // Resizes the copy, not the shared table entry. 640 x 480 keeps the 4:3 shape of 1600 x
      // 1200, so the composition stays the same, and the EXIF size follows because WriteJpeg reads
      // it from this copy.
      if (i == std::size(kSamples)) sized.width = 640, sized.height = 480;
      failed[i] = !WriteJpeg(path, sized, RenderScene(sized.style, sized.width, sized.height));
    });
  }
  // Must come before `failed` is read, and before `workers` is destroyed: destroying a thread that
  // hasn't been joined terminates the program.
  for (std::thread& t : workers) t.join();
  // Names only the first failed index; pictures that were written successfully stay on disk.
  for (size_t i = 0; i < failed.size(); ++i) {
    if (failed[i]) {
      std::fprintf(stderr, "sample_pictures: can't write picture %zu\n", i);
      return 1;
    }
  }
  return 0;
}
