// Whole builds of photographs as cameras and editors write them: EXIF orientations, embedded
// colour profiles and private metadata, each made and checked by ImageMagick and exiftool.

#include <lcms2.h>

#include <cmath>
#include <filesystem>

#include "build_fixture.h"
#include "document/storage/gallery_document.h"
#include "document/storage/settings_keys.h"
#include "generator/driver/build_request.h"
#include "imaging/decode/image_loader.h"
#include "imaging/photo/color_transforms.h"
#include "platform/file_io.h"
#include "shell/build_preparation.h"
#include "tests/generator/driver/pixel_difference.h"
#include "tests/metadata/tool_run.h"

namespace fs = std::filesystem;

namespace tamo {
namespace {

using testing::Quote;
using testing::RunShell;

class PhotoBuild : public BuildFixture {
 public:
  void Shell(const std::string& command) {
    testing::RunResult r = RunShell(command + " 2>&1");
    ASSERT_EQ(r.exit_code, 0) << command << "\n" << r.out;
  }
  void Set(const std::string& assignment) {
    ASSERT_TRUE(ApplySettingAssignment(doc(), assignment).ok()) << assignment;
  }
  std::string Tag(const std::string& file, const std::string& tag) {
    return RunShell("/usr/bin/exiftool -s3 -n -" + tag + " " + Quote(file)).out;
  }
  // The decoded output, or an empty buffer.
  ImageBuffer Decode(const std::string& relative) {
    Result<ImageBuffer> b = LoadImage(out_ + relative, {LoadMode::kOpaque});
    return b.ok() ? std::move(*b) : ImageBuffer();
  }
};

// The upright picture's corners differ: red top left, green top right, blue bottom right.
constexpr char kCorners[] =
    "-size 300x200 xc:white -fill red -draw 'rectangle 0,0 99,59' -fill lime "
    "-draw 'rectangle 200,0 299,59' -fill blue -draw 'rectangle 200,140 299,199'";

TEST_F(PhotoBuild, EveryOrientationGivesTheSameUprightImageAndThumbnails) {
  // How ImageMagick stores the upright picture for each EXIF orientation.
  const char* stored[9] = {"",          "",           "-flop",       "-rotate 180",
                           "-flip",     "-transpose", "-rotate -90", "-transverse",
                           "-rotate 90"};
  fs::create_directories(dir_ + "/src");
  Shell("/usr/bin/convert " + std::string(kCorners) + " " + Quote(dir_ + "/up.png"));
  // A stale EXIF thumbnail of the stored pixels rides along in the sideways one.
  Shell("/usr/bin/convert " + Quote(dir_ + "/up.png") + " -rotate -90 -resize 60x " +
        Quote(dir_ + "/thumb.jpg"));
  for (int o = 1; o <= 8; ++o) {
    const std::string path = dir_ + "/src/o" + std::to_string(o) + ".jpg";
    Shell("/usr/bin/convert " + Quote(dir_ + "/up.png") + " " + stored[o] + " -quality 95 " +
          Quote(path));
    Shell("/usr/bin/exiftool -q -overwrite_original -n -Orientation=" + std::to_string(o) +
          (o == 6 ? " '-ThumbnailImage<=" + dir_ + "/thumb.jpg'" : std::string()) + " " +
          Quote(path));
    Add(path);
  }
  // Once more, turned by the user a quarter turn on, and the upright one turned the same way.
  for (const char* copy : {"o6", "o1"}) {
    fs::copy_file(dir_ + "/src/" + copy + ".jpg", dir_ + "/src/" + copy + "_turned.jpg");
    Add(dir_ + "/src/" + copy + "_turned.jpg");
  }
  // A PNG carries its EXIF in an eXIf chunk.
  Shell("/usr/bin/convert " + Quote(dir_ + "/up.png") + " -rotate -90 " +
        Quote(dir_ + "/src/png6.png"));
  Shell("/usr/bin/exiftool -q -overwrite_original -n -Orientation=6 " +
        Quote(dir_ + "/src/png6.png"));
  Add(dir_ + "/src/png6.png");
  // A WebP made by Debian's encoder keeps the JPEG's EXIF in a chunk after its image data.
  Shell("/usr/bin/cwebp -quiet -q 95 -metadata all " + Quote(dir_ + "/src/o6.jpg") + " -o " +
        Quote(dir_ + "/src/webp6.webp"));
  Add(dir_ + "/src/webp6.webp");
  // A TIFF keeps its orientation in its own first directory; libtiff mirrors 2-4 itself.
  for (int o = 1; o <= 8; ++o) {
    const std::string path = dir_ + "/src/t" + std::to_string(o) + ".tif";
    Shell("/usr/bin/convert " + Quote(dir_ + "/up.png") + " " + stored[o] + " " + Quote(path));
    Shell("/usr/bin/exiftool -q -overwrite_original -n -Orientation=" + std::to_string(o) + " " +
          Quote(path));
    Add(path);
  }
  ASSERT_EQ(doc().workspace().pictures().count(), 20);
  ASSERT_FALSE(Tag(dir_ + "/src/o6.jpg", "ThumbnailLength").empty());
  doc().workspace().pictures().EntryPointers()[8]->rotation_requested = 1;
  doc().workspace().pictures().EntryPointers()[9]->rotation_requested = 1;
  ASSERT_EQ(Build(kBuildAll), BuildResult::kOk) << error_;

  const ImageBuffer image = Decode("images/o1.jpg");
  const ImageBuffer thumb = Decode("thumbs/o1_s.jpg");
  ASSERT_EQ(image.width(), 300);
  for (int i : {1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}) {
    const std::string name = i == 10   ? "png6"
                             : i == 11 ? "webp6"
                             : i >= 12 ? "t" + std::to_string(i - 11)
                                       : "o" + std::to_string(i + 1);
    SCOPED_TRACE(name);
    EXPECT_EQ(picture(i).image_width, 300);
    EXPECT_EQ(picture(i).image_height, 200);
    ImageBuffer other = Decode("images/" + name + ".jpg");
    ASSERT_EQ(other.width(), image.width());
    ASSERT_EQ(other.height(), image.height());
    EXPECT_LT(test::MeanColourDifference(image, other), 2.0);
    ImageBuffer other_thumb = Decode("thumbs/" + name + "_s.jpg");
    ASSERT_EQ(other_thumb.width(), thumb.width());
    ASSERT_EQ(other_thumb.height(), thumb.height());
    EXPECT_LT(test::MeanColourDifference(thumb, other_thumb), 2.0);
    // The markers are kept (the factory choice): no viewer turns the picture again.
    if (i < 10) {
      EXPECT_EQ(Tag(out_ + "images/" + name + ".jpg", "Orientation"), "1\n");
    }
  }
  EXPECT_EQ(Tag(out_ + "images/o6.jpg", "ThumbnailLength"), "");
  // The user's quarter turn comes after the upright turn.
  ASSERT_EQ(picture(8).image_width, 200);
  EXPECT_EQ(picture(8).image_height, 300);
  EXPECT_LT(test::MeanColourDifference(Decode("images/" + picture(8).image_file),
                                       Decode("images/" + picture(9).image_file)),
            2.0);

  // Turned off, a gallery keeps the old look: stored pixels, the EXIF orientation kept.
  Set("image.auto_orient=0");
  ASSERT_EQ(Build(kBuildAll), BuildResult::kOk) << error_;
  EXPECT_EQ(picture(5).image_width, 200);
  EXPECT_EQ(Tag(out_ + "images/o6.jpg", "Orientation"), "6\n");
  // A TIFF's mirroring orientations were always applied; the transposing ones stay as stored.
  EXPECT_LT(test::MeanColourDifference(image, Decode("images/t3.jpg")), 2.0);
  EXPECT_EQ(picture(17).image_width, 200);
  EXPECT_LT(test::MeanColourDifference(Decode("images/o6.jpg"), Decode("images/t6.jpg")), 2.0);
}

// The CIE Lab values of a picture's pixels, taken as sRGB.
std::vector<cmsCIELab> Lab(const ImageBuffer& image) {
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  cmsHTRANSFORM t =
      cmsCreateTransform(srgb, TYPE_BGRA_8, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
  std::vector<cmsCIELab> out(static_cast<size_t>(image.width()) * image.height());
  for (int y = 0; y < image.height(); ++y) {
    cmsDoTransform(t, image.Row(y), &out[static_cast<size_t>(y) * image.width()],
                   static_cast<cmsUInt32Number>(image.width()));
  }
  cmsDeleteTransform(t);
  cmsCloseProfile(lab);
  cmsCloseProfile(srgb);
  return out;
}

double MeanDeltaE(const ImageBuffer& a, const ImageBuffer& b) {
  std::vector<cmsCIELab> la = Lab(a), lb = Lab(b);
  double sum = 0;
  for (size_t i = 0; i < la.size(); ++i) sum += cmsDeltaE(&la[i], &lb[i]);
  return la.empty() ? 1e9 : sum / static_cast<double>(la.size());
}

TEST_F(PhotoBuild, AdobeRgbPicturesBuildToTheColoursOfTheirSrgbOriginal) {
  // The profiles ImageMagick converts with: sRGB from lcms2, Adobe RGB (1998) as built in.
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  const bool saved = cmsSaveProfileToFile(srgb, (dir_ + "/srgb.icc").c_str());
  cmsCloseProfile(srgb);
  ASSERT_TRUE(saved);
  ColorTransforms transforms;
  const std::string adobe = transforms.AdobeRgbProfileBytes();
  ASSERT_FALSE(adobe.empty());
  ASSERT_TRUE(
      WriteFileAtomic(dir_ + "/adobe.icc",
                      std::span(reinterpret_cast<const uint8_t*>(adobe.data()), adobe.size()))
          .ok());
  fs::create_directories(dir_ + "/src");
  // Saturated colours, where the two spaces differ most.
  Shell(
      "/usr/bin/convert -size 240x160 gradient:red-blue \\( -size 240x160 gradient:lime-yellow "
      "-rotate 90 -resize 240x160! \\) -compose blend -define compose:args=50 -composite "
      "-quality 98 " +
      Quote(dir_ + "/src/srgb.jpg"));
  const std::string to_adobe =
      " -profile " + Quote(dir_ + "/srgb.icc") + " -profile " + Quote(dir_ + "/adobe.icc") + " ";
  for (const char* ext : {"jpg", "png", "tif"}) {
    Shell("/usr/bin/convert " + Quote(dir_ + "/src/srgb.jpg") + to_adobe + "-quality 98 " +
          Quote(dir_ + "/src/adobe_" + ext + "." + ext));
  }
  // A HEIC made from the PNG by Debian's encoder carries its profile along.
  Shell("/usr/bin/heif-enc -q 95 -p chroma=444 " + Quote(dir_ + "/src/adobe_png.png") + " -o " +
        Quote(dir_ + "/src/adobe_heic.heic"));
  // No profile, only the camera's EXIF mark of Adobe RGB.
  Shell("/usr/bin/cp " + Quote(dir_ + "/src/adobe_jpg.jpg") + " " +
        Quote(dir_ + "/src/marked.jpg"));
  Shell(
      "/usr/bin/exiftool -q -overwrite_original -icc_profile:all= -n -ColorSpace=65535 "
      "-InteropIndex=R03 " +
      Quote(dir_ + "/src/marked.jpg"));
  for (const char* name : {"srgb.jpg", "adobe_jpg.jpg", "adobe_png.png", "adobe_tif.tif",
                           "adobe_heic.heic", "marked.jpg"}) {
    Add(dir_ + "/src/" + name);
  }
  struct Made {
    std::string name;
    double on = 0, off = 0;  // mean delta E to the sRGB original's image, converted and not
  };
  std::vector<Made> made = {
      {"adobe_jpg"}, {"adobe_png"}, {"adobe_tif"}, {"adobe_heic"}, {"marked"}};
  std::string srgb_bytes[2];
  for (bool convert : {true, false}) {
    Set(std::string("image.convert_to_srgb=") + (convert ? "1" : "0"));
    ASSERT_EQ(Build(kBuildImages), BuildResult::kOk) << error_;
    const ImageBuffer original = Decode("images/srgb.jpg");
    ASSERT_EQ(original.width(), 240);
    srgb_bytes[convert] = Read("images/srgb.jpg");
    for (Made& m : made) {
      ImageBuffer b = Decode("images/" + m.name + ".jpg");
      ASSERT_EQ(b.width(), original.width()) << m.name;
      (convert ? m.on : m.off) = MeanDeltaE(original, b);
    }
    if (convert) {
      // The pixels are sRGB now: no profile and no Adobe mark goes with them.
      EXPECT_EQ(Tag(out_ + "images/adobe_jpg.jpg", "ICC_Profile:ProfileDescription"), "");
      EXPECT_EQ(Tag(out_ + "images/marked.jpg", "InteropIndex"), "R98\n");
      EXPECT_EQ(Tag(out_ + "images/marked.jpg", "ColorSpace"), "1\n");
    }
  }
  for (const Made& m : made) {
    EXPECT_LT(m.on, 2.0) << m.name;
    EXPECT_GT(m.off, 4.0) << m.name << ": the test pictures do differ";
  }
  // A picture without a profile is left as it is.
  EXPECT_EQ(srgb_bytes[0], srgb_bytes[1]);
}

TEST_F(PhotoBuild, KeptMarkersLoseLocationAndIdentityButKeepAuthorshipAndCameraSettings) {
  const std::string source = MakePicture("src/private.jpg", "gradient:teal-gold", "160x120");
  Shell(
      "/usr/bin/exiftool -q -overwrite_original -GPSLatitude=46.5 -GPSLatitudeRef=N "
      "-GPSLongitude=7.9 -GPSLongitudeRef=E -SerialNumber=SN-4711 -LensSerialNumber=LS-99 "
      "-OwnerName='Ann Owner' -XMP-photoshop:City=Bern -Copyright='(c) Ann' -Artist='Ann A' "
      "'-ImageDescription=A lake' '-IPTC:Caption-Abstract=Lake at dawn' -Make=Tamo "
      "-Model=T1 -FNumber=8 -ExposureTime=0.004 " +
      Quote(source));
  // The same kinds of data in XMP and IPTC.
  Shell(
      "/usr/bin/exiftool -q -overwrite_original "
      "-XMP-exif:GPSLatitude=46.5 -XMP-exif:GPSLongitude=7.9 -XMP-aux:SerialNumber=SN-4711 "
      "-XMP-exifEX:OwnerName='Ann Owner' '-XMP-iptcCore:Location=Old town' "
      "-XMP-iptcExt:LocationShownCity=Thun -XMP-photoshop:Country=Switzerland "
      "'-XMP-dc:Rights=(c) Ann' '-XMP-dc:Creator=Ann A' '-XMP-dc:Description=A lake in XMP' "
      "-XMP-photoshop:Headline=Dawn -IPTC:City=Bern '-IPTC:Sub-location=Old town' "
      "-IPTC:Province-State=BE -IPTC:Country-PrimaryLocationCode=CHE "
      "-IPTC:Country-PrimaryLocationName=Switzerland '-IPTC:By-line=Ann A' "
      "'-IPTC:CopyrightNotice=(c) Ann' -IPTC:Keywords=lake -IPTC:Keywords=dawn " +
      Quote(source));
  Add(source);
  // Every XMP and IPTC tag exiftool finds, one "group:name: value" a line.
  auto listed = [&](const std::string& file) {
    return RunShell("/usr/bin/exiftool -a -G1 -s -n -XMP:all -IPTC:all -Warning " + Quote(file) +
                    " | /usr/bin/sed 's/\\]  */] /; s/  *: /: /'")
        .out;
  };
  const std::string out = out_ + "images/private.jpg";
  const char* gone[] = {"GPSLatitude",      "GPSLongitude", "SerialNumber",
                        "LensSerialNumber", "OwnerName",    "City"};
  const std::pair<const char*, const char*> kept[] = {{"Copyright", "(c) Ann\n"},
                                                      {"Artist", "Ann A\n"},
                                                      {"ImageDescription", "A lake\n"},
                                                      {"Caption-Abstract", "Lake at dawn\n"},
                                                      {"Make", "Tamo\n"},
                                                      {"FNumber", "8\n"},
                                                      {"ExposureTime", "0.004\n"}};

  ASSERT_EQ(Build(kBuildImages), BuildResult::kOk) << error_;  // the factory choice
  for (const char* tag : gone) EXPECT_EQ(Tag(out, tag), "") << tag;
  for (auto [tag, value] : kept) EXPECT_EQ(Tag(out, tag), value) << tag;
  const std::string before = listed(source), after = listed(out);
  for (const char* word : {"GPS", "Serial", "Owner", "City", "Location", "State", "Country"}) {
    EXPECT_NE(before.find(word), std::string::npos) << word << " was written";
    EXPECT_EQ(after.find(word), std::string::npos) << word << " in\n" << after;
  }
  // The rest of XMP and IPTC is unchanged, and exiftool has nothing to warn about.
  for (const char* line :
       {"[XMP-dc] Rights: (c) Ann\n", "[XMP-dc] Creator: Ann A\n",
        "[XMP-dc] Description: A lake in XMP\n", "[XMP-photoshop] Headline: Dawn\n",
        "[IPTC] By-line: Ann A\n", "[IPTC] CopyrightNotice: (c) Ann\n",
        "[IPTC] Keywords: lake, dawn\n", "[IPTC] Caption-Abstract: Lake at dawn\n"}) {
    EXPECT_NE(before.find(line), std::string::npos) << line << " was written";
    EXPECT_NE(after.find(line), std::string::npos) << line << " in\n" << after;
  }
  EXPECT_EQ(after.find("Warning"), std::string::npos) << after;

  // "All markers" keeps everything, as before.
  Set("advanced.retain_jpeg_markers.remove_private=0");
  ASSERT_EQ(Build(kBuildImages), BuildResult::kOk) << error_;
  for (const char* tag : gone) EXPECT_NE(Tag(out, tag), "") << tag;
  // And none keeps nothing.
  Set("advanced.retain_jpeg_markers=0");
  ASSERT_EQ(Build(kBuildImages), BuildResult::kOk) << error_;
  EXPECT_EQ(Tag(out, "Copyright"), "");
}

TEST_F(PhotoBuild, ChangedOnlyBuildsRemakeWhatTheSettingsTouch) {
  AddPictures(1);
  Prepare();
  const BuildSnapshot before = GallerySnapshot(doc(), ctx_);
  struct Case {
    const char* assignment;
    int remade;
  };
  for (const Case& c : {Case{"image.auto_orient=0", kBuildImages | kBuildThumbnails},
                        Case{"image.convert_to_srgb=0", kBuildImages | kBuildThumbnails},
                        Case{"advanced.retain_jpeg_markers.remove_private=0", kBuildImages}}) {
    auto other = GalleryDocument::Create(TAMO_STAGE_DIR, out_);
    ASSERT_TRUE(other.ok());
    ASSERT_TRUE(ApplySettingAssignment(**other, c.assignment).ok());
    // The same gallery (factory settings, the same context) but for the one setting.
    EXPECT_EQ(ChangedOnlyRequest(before, GallerySnapshot(**other, ctx_)), kBuildPages | c.remade)
        << c.assignment;
  }
  EXPECT_EQ(ChangedOnlyRequest(before, GallerySnapshot(doc(), ctx_)), kBuildPages);
}

TEST_F(PhotoBuild, ChangedOnlyCliBuildsRemakeAPictureWhenItsTurningChanges) {
  setenv("XDG_CACHE_HOME", (dir_ + "/cache").c_str(), 1);
  fs::create_directories(dir_ + "/src");
  const std::string phone = dir_ + "/src/phone.jpg";
  Shell("/usr/bin/convert -size 60x90 gradient:red-blue " + Quote(phone) +
        " && /usr/bin/exiftool -q -overwrite_original -n -Orientation=6 " + Quote(phone));
  const std::string cli = std::string(TAMO_STAGE_BIN) + "/tamo-cli build --factory " +
                          Quote(dir_ + "/src") + " -o " + Quote(out_) + " --changed";
  auto size = [&] {
    return RunShell("/usr/bin/identify -format '%wx%h' " + Quote(out_ + "images/phone.jpg")).out;
  };
  struct Step {
    const char* set;
    const char* summary;  // part of the summary line: the image and two thumbnails kept or not
    const char* image;
  };
  for (const Step& step : {Step{"", "made, 0 kept", "90x60"}, Step{"", "made, 3 kept", "90x60"},
                           Step{" --set image.auto_orient=0", "made, 0 kept", "60x90"},
                           Step{" --set image.auto_orient=0", "made, 3 kept", "60x90"},
                           Step{" --set image.convert_to_srgb=0 --set image.auto_orient=0",
                                "made, 0 kept", "60x90"}}) {
    SCOPED_TRACE(step.set);
    testing::RunResult r = RunShell(cli + step.set + " 2>&1");
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_THAT(r.out, ::testing::HasSubstr(step.summary));
    EXPECT_EQ(size(), step.image);
  }
  unsetenv("XDG_CACHE_HOME");
}

}  // namespace
}  // namespace tamo
