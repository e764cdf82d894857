// The template tag tables: ordered arrays of tag names with their current values. A page
// template names a tag between percent signs ("%tamoImageName%"); the expansion engine
// (expand.h) looks the lower-cased name up in a table and puts the value in. There are three
// tables with fixed names and order: the main table (104 tags: 95, seven derived from them, and
// two of our own), the frame-set table (7 tags) and the navigation-link table (1 tag). Each table
// is an object owned by its caller (one per build, one per preview); a table is not thread-safe, so
// one thread at a time may use it.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tamo {

// Indices of the main table, in table order.
enum class Tag : int {
  kThumbName,
  kThumbName2,
  kThumbWidth,
  kThumbHeight,
  kThumbSize,
  kThumbLink,
  kThumbAlt,
  kTargetFrame,
  kThumbPath,
  kThumbPath2,
  kImageWidth,
  kImageHeight,
  kImageName,
  kImageNameNoExt,
  kImageAlt,
  kImageSize,
  kImagesTotal,
  kCurImage,
  kImageBorderColor,
  kImageCellWidth,
  kImageCellHeight,
  kImageBorderSize2,
  kImagePath,
  kImageDate,
  kImageTime,
  kShortCaption,
  kLongCaption,
  kGalleryTitle,
  kCustom,
  kNavFirst,
  kNavLeft,
  kNavUp,
  kNavRight,
  kNavLast,
  kLeftArrows,
  kUpperArrows,
  kDownArrows,
  kRightArrows,
  kAllArrows,
  kFirstImage,
  kPrevImage,
  kIndexPage,
  kNextImage,
  kLastImage,
  kNavPlay,
  kNavHome,
  kTableBgColor,
  kIndexTable,
  kJsCode,
  kBgColor,
  kBgImage,
  kPageColors,
  kCharset,
  kIndexCur,
  kIndexTotal,
  kPicMName,
  kPicMW,
  kPicMH,
  kPicMSize,
  kPicMPath,
  kExifCameraMake,
  kExifCameraModel,
  kExifDateTime,
  kExifHeight,
  kExifWidth,
  kExifOrientation,
  kExifIsColor,
  kExifProcess,
  kExifFlashUsed,
  kExifFocalLength,
  kExifExposureTime,
  kExifApertureFNumber,
  kExifDistance,
  kExifCcdWidth,
  kExifExposureBias,
  kExifWhiteBalance,
  kExifMeteringMode,
  kExifExposureProgram,
  kExifIsoEquivalent,
  kIptcByline,
  kIptcBylineTitle,
  kIptcCredits,
  kIptcSource,
  kIptcCaptionWriter,
  kIptcCaption,
  kIptcHeadline,
  kIptcSpecialInstructions,
  kIptcObjectName,
  kIptcDateCreated,
  kIptcCity,
  kIptcState,
  kIptcCountry,
  kIptcOriginalTransmissionReference,
  kIptcCategory,
  kIptcCopyrightNotice,
  kTitleText,
  kImageTitleText,
  kImageText,
  kThumbTitle,
  kRolloverCode,
  kAltThumbText,
  kAltImageText,
  kImageSrcset,
  kThumbSrcset,
};

// Indices of the frame-set table, in table order.
enum class FrameTag : int {
  kFirstIndexPage,
  kFirstImagePage,
  kIndexFrameWidth,
  kIndexFrameHeight,
  kGalleryTitle,
  kFirstIndexPagePath,
  kFirstImagePagePath,
};

inline constexpr size_t kMainTagCount = 104;
// Text templates are expanded against these first entries only, so they cannot name the
// derived tags that are built from them.
inline constexpr size_t kBaseTagCount = 95;
inline constexpr size_t kFrameTagCount = 7;
inline constexpr size_t kNavLinkTagCount = 1;
// Longest tag name the engine recognises.
inline constexpr size_t kMaxTagNameLength = 40;

inline constexpr std::array<std::string_view, kMainTagCount> kMainTagNames = {
    "tamothumbname",
    "tamothumbname2",
    "tamothumbwidth",
    "tamothumbheight",
    "tamothumbsize",
    "tamothumblink",
    "tamothumbalt",
    "tamotargetframe",
    "tamothumbpath",
    "tamothumbpath2",
    "tamoimagewidth",
    "tamoimageheight",
    "tamoimagename",
    "tamoimagenamenoext",
    "tamoimagealt",
    "tamoimagesize",
    "tamoimagestotal",
    "tamocurimage",
    "tamoimagebordercolor",
    "tamoimagecellwidth",
    "tamoimagecellheight",
    "tamoimagebordersize2",
    "tamoimagepath",
    "tamoimagedate",
    "tamoimagetime",
    "tamoshortcaption",
    "tamolongcaption",
    "tamogallerytitle",
    "tamocustom",
    "tamonavfirst",
    "tamonavleft",
    "tamonavup",
    "tamonavright",
    "tamonavlast",
    "tamoleftarrows",
    "tamoupperarrows",
    "tamodownarrows",
    "tamorightarrows",
    "tamoallarrows",
    "tamofirstimage",
    "tamoprevimage",
    "tamoindexpage",
    "tamonextimage",
    "tamolastimage",
    "tamonavplay",
    "tamonavhome",
    "tamotablebgcolor",
    "tamoindextable",
    "tamojscode",
    "tamobgcolor",
    "tamobgimage",
    "tamopagecolors",
    "tamocharset",
    "tamoindexcur",
    "tamoindextotal",
    "tamo_pic_m_name",
    "tamo_pic_m_w",
    "tamo_pic_m_h",
    "tamo_pic_m_size",
    "tamo_pic_m_path",
    "exifcameramake",
    "exifcameramodel",
    "exifdatetime",
    "exifheight",
    "exifwidth",
    "exiforientation",
    "exifiscolor",
    "exifprocess",
    "exifflashused",
    "exiffocallength",
    "exifexposuretime",
    "exifaperturefnumber",
    "exifdistance",
    "exifccdwidth",
    "exifexposurebias",
    "exifwhitebalance",
    "exifmeteringmode",
    "exifexposureprogram",
    "exifisoequivalent",
    "iptcbyline",
    "iptcbylinetitle",
    "iptccredits",
    "iptcsource",
    "iptccaptionwriter",
    "iptccaption",
    "iptcheadline",
    "iptcspecialinstructions",
    "iptcobjectname",
    "iptcdatecreated",
    "iptccity",
    "iptcstate",
    "iptccountry",
    "iptcoriginaltransmissionreference",
    "iptccategory",
    "iptccopyrightnotice",
    "tamotitletext",
    "tamoimagetitletext",
    "tamoimagetext",
    "tamothumbtitle",
    "tamorollovercode",
    "tamoaltthumbtext",
    "tamoaltimagetext",
    // Our own, after the design's: the srcset attributes of the main picture and of a
    // thumbnail when the build writes further sizes of them (empty when it writes one).
    "tamoimagesrcset",
    "tamothumbsrcset",
};

inline constexpr std::array<std::string_view, kFrameTagCount> kFrameTagNames = {
    "tamofirstindexpage",     "tamofirstimagepage", "tamoindexframewidth",
    "tamoindexframeheight",   "tamogallerytitle",   "tamofirstindexpagepath",
    "tamofirstimagepagepath",
};

inline constexpr std::array<std::string_view, kNavLinkTagCount> kNavLinkTagNames = {"tamonavlink"};

static_assert(static_cast<size_t>(Tag::kThumbSrcset) + 1 == kMainTagCount);
static_assert(static_cast<size_t>(FrameTag::kFirstImagePagePath) + 1 == kFrameTagCount);
static_assert(kMainTagNames[static_cast<size_t>(Tag::kCustom)] == "tamocustom");
static_assert(kMainTagNames[kBaseTagCount - 1] == "iptccopyrightnotice");

// One tag: its lower-case name and current value. An indexed tag also carries a list that a
// number argument picks from ("%tamoCustom 2%").
struct TagEntry {
  std::string_view name;
  std::optional<std::string> value;  // absent outside a build
  bool indexed = false;
  int count = 0;                  // indexed only: how many elements may be picked
  std::vector<std::string> list;  // indexed only: element n is list[n - 1]; missing = absent
};

class TagTable {
 public:
  // The main table: every entry plain except tamocustom. Values absent.
  static TagTable Main();
  // The frame-set table. Values absent.
  static TagTable FrameSet();
  // The navigation-link table. Values absent.
  static TagTable NavLink();

  size_t size() const { return entries_.size(); }
  const TagEntry& entry(size_t i) const { return entries_[i]; }

  // The index of the first entry among the first `count` whose name equals `name` exactly,
  // or -1.
  int Find(std::string_view name, size_t count) const;

  // Sets a value. Requires: a main table for Tag, a frame-set table for FrameTag.
  void Set(Tag tag, std::string_view value) { SetAt(static_cast<size_t>(tag), value); }
  void Set(FrameTag tag, std::string_view value) { SetAt(static_cast<size_t>(tag), value); }
  // Requires: index < size().
  void SetAt(size_t index, std::string_view value);

  // The value, "" when absent.
  std::string_view Value(Tag tag) const { return ValueAt(static_cast<size_t>(tag)); }
  std::string_view Value(FrameTag tag) const { return ValueAt(static_cast<size_t>(tag)); }
  std::string_view ValueAt(size_t index) const;

  // Sets the list of an indexed entry. Requires: the entry is indexed.
  void SetList(Tag tag, int count, std::vector<std::string> list);

  // Every value present and empty, every list dropped: the state at the start of a build.
  void ResetValues();
  // Every value absent and every list dropped: the state outside a build.
  void ReleaseValues();

 private:
  explicit TagTable(std::span<const std::string_view> names);
  std::vector<TagEntry> entries_;
};

}  // namespace tamo
