/*
 * Holds the tag menus as constant arrays and turns a chosen item identifier back into the text to
 * insert. The entries view string literals and the accessors hand out spans over the arrays, so
 * nothing is copied and a result stays valid while the program runs. A main entry is known by its
 * position counted from 1, a submenu entry by its row counted from 0 on top of kExifItemBase or
 * kIptcItemBase. Whoever builds a menu must number it the same way, since TagMenuText goes by
 * position alone.
 */
#include "editors/templates/rules/tag_menu_table.h"

#include <array>

namespace tamo {
namespace {

// A marker is recognised by its text, not its label, so no insertable entry may have one of these
// three strings as its whole text.
constexpr TagMenuEntry kSeparator{kTagMenuSeparator, kTagMenuSeparator};
constexpr TagMenuEntry kExif{kTagMenuExif, kTagMenuExif};
constexpr TagMenuEntry kIptc{kTagMenuIptc, kTagMenuIptc};

// Separators and submenu markers take up a number too: "Total number of images" is item 4 because
// the separator before it is item 3. A row added in the middle shifts the identifiers of the rows
// after it. The array size is written by hand, and a size larger than the list would leave blank
// entries at the end.
constexpr std::array<TagMenuEntry, 18> kTextTemplate = {{
    {"Short caption", " %tamoShortCaption% "},
    {"Long caption", " %tamoLongCaption% "},
    kSeparator,
    {"Total number of images", " %tamoImagesTotal% "},
    {"Current image number", " %tamoCurImage% "},
    kSeparator,
    {"Image name", " %tamoImageName% "},
    {"Image width", " %tamoImageWidth% "},
    {"Image height", " %tamoImageHeight% "},
    {"Image name w/o extension", " %tamoImageNameNoExt% "},
    {"Image file size (kb)", " %tamoImageSize% "},
    {"Image date", " %tamoImageDate% "},
    {"Image time", " %tamoImageTime% "},
    kSeparator,
    {"Gallery Title", " %tamoGalleryTitle% "},
    kSeparator,
    kExif,
    kIptc,
}};

// The text template menu with the index page numbers after its second separator.
constexpr std::array<TagMenuEntry, 21> kPageTemplate = {{
    {"Short caption", " %tamoShortCaption% "},
    {"Long caption", " %tamoLongCaption% "},
    kSeparator,
    {"Total number of images", " %tamoImagesTotal% "},
    {"Current image number", " %tamoCurImage% "},
    kSeparator,
    {"Total number of index pages", " %tamoIndexTotal% "},
    {"Current index page number", " %tamoIndexCur% "},
    kSeparator,
    {"Image name", " %tamoImageName% "},
    {"Image width", " %tamoImageWidth% "},
    {"Image height", " %tamoImageHeight% "},
    {"Image name w/o extension", " %tamoImageNameNoExt% "},
    {"Image file size (kb)", " %tamoImageSize% "},
    {"Image date", " %tamoImageDate% "},
    {"Image time", " %tamoImageTime% "},
    kSeparator,
    {"Gallery Title", " %tamoGalleryTitle% "},
    kSeparator,
    kExif,
    kIptc,
}};

// The text template menu with the thumbnail tags after the separator that follows
// "Gallery Title".
constexpr std::array<TagMenuEntry, 25> kThumbnailTemplate = {{
    {"Short caption", " %tamoShortCaption% "},
    {"Long caption", " %tamoLongCaption% "},
    kSeparator,
    {"Total number of images", " %tamoImagesTotal% "},
    {"Current image number", " %tamoCurImage% "},
    kSeparator,
    {"Image name", " %tamoImageName% "},
    {"Image width", " %tamoImageWidth% "},
    {"Image height", " %tamoImageHeight% "},
    {"Image name w/o extension", " %tamoImageNameNoExt% "},
    {"Image file size (kb)", " %tamoImageSize% "},
    {"Image date", " %tamoImageDate% "},
    {"Image time", " %tamoImageTime% "},
    kSeparator,
    {"Gallery Title", " %tamoGalleryTitle% "},
    kSeparator,
    {"Link to Image", " %tamoThumbLink% "},
    {"Thumbnail width", " %tamoThumbWidth% "},
    {"Thumbnail height", " %tamoThumbHeight% "},
    {"Rollover code", " %tamoRolloverCode% "},
    {"Thumbnail image name", " %tamoThumbName% "},
    {"Thumbnail title", " %tamoThumbTitle% "},
    kSeparator,
    kExif,
    kIptc,
}};

// Row i is item kExifItemBase + i, so "Width" in row 3 is item 303.
constexpr std::array<TagMenuEntry, 16> kExifTags = {{
    {"Camera Make", " %exifCameraMake% "},
    {"Camera Model", " %exifCameraModel% "},
    {"DateTime", " %exifDateTime% "},
    {"Width", " %exifWidth% "},
    {"Height", " %exifHeight% "},
    {"Orientation", " %exifOrientation% "},
    {"Flash", " %exifFlashUsed% "},
    {"Focal Length", " %exifFocalLength% "},
    {"Exposure Time", " %exifExposureTime% "},
    {"Aperture F Number", " %exifApertureFNumber% "},
    {"Distance", " %exifDistance% "},
    {"CCD width", " %exifCcdWidth% "},
    {"Exposure Bias", " %exifExposureBias% "},
    {"Metering Mode", " %exifMeteringMode% "},
    {"Exposure Program", " %exifExposureProgram% "},
    {"ISO equivalent", " %exifIsoEquivalent% "},
}};

// Row i is item kIptcItemBase + i, so "Credits" in row 2 is item 602.
constexpr std::array<TagMenuEntry, 16> kIptcTags = {{
    {"Byline", " %iptcByline% "},
    {"Byline Title", "%iptcBylineTitle%"},  // the one entry without the spaces around it
    {"Credits", " %iptcCredits% "},
    {"Source", " %iptcSource% "},
    {"Caption Writer", " %iptcCaptionWriter% "},
    {"Caption", " %iptcCaption% "},
    {"Headline", " %iptcHeadline% "},
    {"Special Instructions", " %iptcSpecialInstructions% "},
    {"Object Name", " %iptcObjectName% "},
    {"Date Created", " %iptcDateCreated% "},
    {"City", " %iptcCity% "},
    {"State", " %iptcState% "},
    {"Country", " %iptcCountry% "},
    {"Original Transmission Reference", " %iptcOriginalTransmissionReference% "},
    {"Category", " %iptcCategory% "},
    {"CopyrightNotice", " %iptcCopyrightNotice% "},
}};

// A row outside the submenu gives an empty view, which callers read as nothing to insert. Item
// 316, for example, asks for Exif row 16, one past the last.
std::string_view SubmenuText(std::span<const TagMenuEntry> submenu, int index) {
  if (index < 0 || static_cast<size_t>(index) >= submenu.size()) return {};
  return submenu[static_cast<size_t>(index)].text;
}

}  // namespace

// BuildTagMenu and TagMenuText both decide with these three tests, which keeps what is shown and
// what can be inserted in step.
bool IsSeparator(const TagMenuEntry& e) { return e.text == kTagMenuSeparator; }
bool IsExifSubmenu(const TagMenuEntry& e) { return e.text == kTagMenuExif; }
bool IsIptcSubmenu(const TagMenuEntry& e) { return e.text == kTagMenuIptc; }

std::span<const TagMenuEntry> TextTemplateMenu() { return kTextTemplate; }
std::span<const TagMenuEntry> PageTemplateMenu() { return kPageTemplate; }
std::span<const TagMenuEntry> ThumbnailTemplateMenu() { return kThumbnailTemplate; }
std::span<const TagMenuEntry> ExifTagsMenu() { return kExifTags; }
std::span<const TagMenuEntry> IptcTagsMenu() { return kIptcTags; }

// Index and image pages share one menu.
std::span<const TagMenuEntry> TemplateMenu(TemplateKind kind) {
  return kind == TemplateKind::kThumbnail ? ThumbnailTemplateMenu() : PageTemplateMenu();
}

std::string_view TagMenuText(std::span<const TagMenuEntry> table, int item_id) {
  // Submenu identifiers count only when the table has the matching marker, so item 300 yields
  // nothing for a table without the Exif submenu.
  bool has_exif = false;
  bool has_iptc = false;
  for (const TagMenuEntry& e : table) {
    has_exif = has_exif || IsExifSubmenu(e);
    has_iptc = has_iptc || IsIptcSubmenu(e);
  }
  // The higher base has to be tested first, because an IPTC identifier is above kExifItemBase as
  // well. Item 602 becomes row 2 and gives " %iptcCredits% ".
  if (item_id >= kIptcItemBase) {
    return has_iptc ? SubmenuText(kIptcTags, item_id - kIptcItemBase) : std::string_view{};
  }
  // Items 300 to 599 end here, so a main table must stay below 300 entries or its later rows would
  // be taken for Exif tags.
  if (item_id >= kExifItemBase) {
    return has_exif ? SubmenuText(kExifTags, item_id - kExifItemBase) : std::string_view{};
  }
  // Identifier 0, which TagMenuItemId returns for no choice, is turned away here.
  if (item_id < 1 || static_cast<size_t>(item_id) > table.size()) return {};
  const TagMenuEntry& e = table[static_cast<size_t>(item_id - 1)];
  // Markers have a number but no tag: without this test item 3 of the text menu would insert the
  // separator's "Z".
  if (IsSeparator(e) || IsExifSubmenu(e) || IsIptcSubmenu(e)) return {};
  return e.text;
}

}  // namespace tamo
