/*
 * Describes each setting by name: the record that holds it, its byte offset there, its kind, and
 * the limits or words it accepts. Small constexpr builders fill the rows, macros stamp out groups
 * that repeat, and the functions at the end hand the finished tables out as spans. The rows hold
 * no values, only where and how a value is stored; ReadInt and WriteInt move integers of one, two
 * or four bytes to and from raw record bytes. Offsets come from offsetof, so they follow a record
 * when its fields move, but most text widths and array steps are literals that must be kept equal
 * to the declarations.
 */
#include "document/storage/settings_key_table.h"

#include <cstddef>
#include <cstring>

#include "document/advanced_settings.h"
#include "document/gallery_layout.h"
#include "document/navigation_setup.h"
#include "document/preferences.h"
#include "document/storage/extension_settings.h"
#include "imaging/effects/effect_settings.h"
#include "imaging/overlay/overlay_object.h"
#include "imaging/resize/image_settings.h"
#include "publish/ftp_settings.h"

namespace tamo::keys {
namespace {

// Narrows to 16 bits without a check: 65540 would silently become 4. Every offset in the tables
// passes through here, so a record described by rows must keep its fields below 64 KiB.
constexpr uint16_t Off(size_t offset) { return static_cast<uint16_t>(offset); }

// An integer with inclusive limits. The defaults fit an int32 field; a narrower field must pass
// its own size, or the row would also cover the bytes of its neighbours. The limits are int32 even
// for unsigned fields, so a range above 2147483647 cannot be expressed.
constexpr Row Int(std::string_view name, Rec rec, size_t offset, int32_t min, int32_t max,
                  std::string_view meaning, uint16_t size = 4, bool is_signed = true) {
  Row r{name, rec, Kind::kInt};
  r.offset = Off(offset);
  r.size = size;
  r.min = min;
  r.max = max;
  // Decides how the top bit is read. The FTP port passes size 2 and false, so a stored 40000 stays
  // 40000; read as signed it would be -25536.
  r.is_signed = is_signed;
  r.meaning = meaning;
  return r;
}

// The limits are whole numbers although the value is a float: contrast runs from 0 to 5 and may
// lie anywhere between. No size is set, so the row keeps the default that Row declares.
constexpr Row Float(std::string_view name, Rec rec, size_t offset, int32_t min, int32_t max,
                    std::string_view meaning) {
  Row r{name, rec, Kind::kFloat};
  r.offset = Off(offset);
  r.min = min;
  r.max = max;
  r.meaning = meaning;
  return r;
}

// Takes no size and no limits, so the kind alone must say how the field is laid out. The switches
// of ExtensionSettings are int32 fields, and the switch arrays here step by 4 bytes. One-byte
// flags such as the overlay's italic are therefore described with Int, limits 0 and 1.
constexpr Row Switch(std::string_view name, Rec rec, size_t offset, std::string_view meaning) {
  Row r{name, rec, Kind::kSwitch};
  r.offset = Off(offset);
  r.meaning = meaning;
  return r;
}

// One flag inside an integer that other rows share: three rows point at option_bits alone, told
// apart only by the mask. Whoever writes through such a row must change the masked bit and keep
// the others, or settings with other names change too.
constexpr Row Bit(std::string_view name, Rec rec, size_t offset, uint32_t mask,
                  std::string_view meaning, bool inverted = false) {
  Row r{name, rec, Kind::kBit};
  r.offset = Off(offset);
  r.mask = mask;
  // Set when the stored bit means the opposite of the key. For preferences.style_dialog the bit is
  // kNoStyleDialogOnStartup, so the key is 1 while the bit is clear.
  r.inverted = inverted;
  r.meaning = meaning;
  return r;
}

// A colour kept as a number, unlike HtmlColor below, whose field has a width in characters. The
// two kinds are not interchangeable even where both describe a page background.
constexpr Row Color(std::string_view name, Rec rec, size_t offset, std::string_view meaning) {
  Row r{name, rec, Kind::kColor};
  r.offset = Off(offset);
  r.meaning = meaning;
  return r;
}

// A colour kept as text in a field of the given width, 32 bytes in each row here. An empty text is
// refused unless the row allows it, as the table colour and table border colour do, where empty
// stands for no colour.
constexpr Row HtmlColor(std::string_view name, Rec rec, size_t offset, size_t size,
                        std::string_view meaning, bool empty_ok = false) {
  Row r{name, rec, Kind::kHtmlColor};
  r.offset = Off(offset);
  r.size = Off(size);
  r.empty_ok = empty_ok;
  r.meaning = meaning;
  return r;
}

// The size is the width of the whole field in bytes. Most rows give it as a literal, so it has to
// change together with the array in the record: too large a number would reach into the next
// field, too small a one would cut off room the field has.
constexpr Row Text(std::string_view name, Rec rec, size_t offset, size_t size,
                   std::string_view meaning) {
  Row r{name, rec, Kind::kText};
  r.offset = Off(offset);
  r.size = Off(size);
  r.meaning = meaning;
  return r;
}

// A number that users see as a word. The row keeps a span and not a copy, so the list must outlive
// it; the constant arrays below exist for the whole run. The overlay's kind and anchor pass size 1
// because they are one-byte fields.
constexpr Row Pick(std::string_view name, Rec rec, size_t offset, std::span<const Choice> choices,
                   std::string_view meaning, uint16_t size = 4) {
  Row r{name, rec, Kind::kChoice};
  r.offset = Off(offset);
  r.size = size;
  r.choices = choices;
  r.meaning = meaning;
  return r;
}

// For values that one offset and width cannot describe, such as the title of any length or the
// background colour stored in two records. The special value names the case to handle. No row here
// passes an offset, so the 0 they carry is a filler and not the position of a field.
constexpr Row Extra(std::string_view name, Rec rec, Special special, std::string_view meaning,
                    size_t offset = 0) {
  Row r{name, rec, Kind::kSpecial};
  r.offset = Off(offset);
  r.special = special;
  r.meaning = meaning;
  return r;
}

// Turns a finished row into one for an array: the offset stays that of element 0, and the stride
// is the distance to the next element. With stride 260, element 2 lies 520 bytes after the offset.
constexpr Row Slot(Row r, uint16_t stride) {
  r.stride = stride;
  return r;
}

// In this and the following lists the word is the outside form and the number is what the record
// stores. A word can be changed without touching stored files, but a number cannot.
constexpr Choice kGalleryTypes[] = {
    {"table", kGalleryTable},
    {"left-frame", kGalleryLeftFrame},
    {"top-frame", kGalleryTopFrame},
    {"bottom-frame", kGalleryBottomFrame},
};
// For full-size images only. The thumbnail list below shares some words with this one, but its
// numbers come from another enumeration, so the lists must not be swapped.
constexpr Choice kImageResize[] = {
    {"none", kResizeNone},
    {"best-fit", kResizeBestFit},
    {"fixed-width", kResizeFixedWidth},
    {"fixed-height", kResizeFixedHeight},
};
// Thumbnails have no "none", since a picture is always fitted into the thumbnail box, and add
// "best-fit-fill" and "crop". The casts turn the ResizeMode values into the integers that Choice
// holds.
constexpr Choice kThumbnailResize[] = {
    {"fixed-width", static_cast<int32_t>(ResizeMode::kFixedWidth)},
    {"fixed-height", static_cast<int32_t>(ResizeMode::kFixedHeight)},
    {"best-fit", static_cast<int32_t>(ResizeMode::kBestFit)},
    {"best-fit-fill", static_cast<int32_t>(ResizeMode::kBestFitAndFill)},
    {"crop", static_cast<int32_t>(ResizeMode::kCrop)},
};
// Used by the navigation buttons. "none" is a placement like the others, so buttons are taken away
// by choosing it and not by a separate switch.
constexpr Choice kPlacements[] = {
    {"top", kPlacementTop},
    {"bottom", kPlacementBottom},
    {"top-and-bottom", kPlacementTopAndBottom},
    {"around", kPlacementAround},
    {"none", kPlacementNone},
};
// The transition and loop rows of the slide show matter for "separate" only, as their descriptions
// say.
constexpr Choice kSlideShowTypes[] = {
    {"none", kSlideShowNone},
    {"separate", kSlideShowSeparatePage},
    {"inside", kSlideShowInImagePages},
};
constexpr Choice kAutorun[] = {
    {"off", kAutorunOff},
    {"index", kAutorunFirstIndexPage},
    {"image", kAutorunFirstImagePage},
    {"slideshow", kAutorunSlideShow},
};
// "original" is only half an answer: advanced.link_original then decides between a copy in the
// gallery and the file on this computer.
constexpr Choice kLinkTargets[] = {
    {"image-page", kLinkImagePage}, {"image", kLinkImage},     {"original", kLinkOriginalImage},
    {"custom", kLinkCustom},        {"nothing", kLinkNothing},
};
// The numbers are the values of ExtensionSettings::link_original. Galleries without an extension
// block get 0, "local", and new ones get 1, "copy".
constexpr Choice kLinkOriginal[] = {
    {"local", 0},
    {"copy", 1},
};
// The record stores the position in this list and not the size itself. Position 0 writes no size,
// 1 to 7 are the absolute sizes, +n is 7 + n and -n is 14 + n: "+3" is stored as 10 and "-2" as
// 16.
constexpr Choice kFontSizes[] = {
    {"none", 0}, {"1", 1},   {"2", 2},   {"3", 3},   {"4", 4},   {"5", 5},   {"6", 6},   {"7", 7},
    {"+1", 8},   {"+2", 9},  {"+3", 10}, {"+4", 11}, {"+5", 12}, {"+6", 13}, {"+7", 14}, {"-1", 15},
    {"-2", 16},  {"-3", 17}, {"-4", 18}, {"-5", 19}, {"-6", 20}, {"-7", 21},
};
// Stops the build when an entry is added or dropped without changing the count declared elsewhere.
// It checks the number of entries only, not their order.
static_assert(std::size(kFontSizes) == kFontSizeChoiceCount);
constexpr Choice kOverwrite[] = {
    {"always", kOverwriteAlways},
    {"ask", kOverwriteAsk},
    {"never", kOverwriteNever},
};
// The kind also decides what the overlay's text field means: the words to draw, or the name of the
// image file.
constexpr Choice kOverlayKinds[] = {
    {"text", static_cast<int32_t>(OverlayKind::kText)},
    {"image", static_cast<int32_t>(OverlayKind::kImage)},
};
// Numbered row by row from the top left, so the number is 3 * row + column + 1 with both counted
// from 0. "bottom-center" is row 2, column 1, which gives 8.
constexpr Choice kAnchors[] = {
    {"top-left", 1},    {"top-center", 2},    {"top-right", 3},
    {"center-left", 4}, {"center", 5},        {"center-right", 6},
    {"bottom-left", 7}, {"bottom-center", 8}, {"bottom-right", 9},
};

// EffectSettings holds the same group of values twice. A row adds the start of one group to the
// field's offset within the group, so kNormal + EV(mono_hue) and kHigh + EV(mono_hue) reach the
// two tint hues.
constexpr size_t kNormal = offsetof(EffectSettings, normal);
constexpr size_t kHigh = offsetof(EffectSettings, highlighted);
// The offset within one group of values, of no use alone: without kNormal or kHigh added, the row
// would point near the start of the record.
#define EV(field) offsetof(EffectValues, field)
#define AD(field) offsetof(AdvancedSettings, field)
// Start of the first of three FileNaming groups. Adding FN(field) to a group's start gives the
// offset in the whole advanced record, which lets one macro describe the names of all three.
constexpr size_t kThumbs = AD(thumbnails);
constexpr size_t kMedium = AD(medium_images);
// This group gets rows for prefix and suffix only. The size and quality of full-size images are
// set through image.width, image.height and image.quality, which live in the image settings.
constexpr size_t kImages = AD(images);
#define FN(field) offsetof(FileNaming, field)
// The templates form an array, so template i starts at kTemplates + i * kTemplate. Font size and
// font face are not part of a template; they sit in arrays of their own in the advanced record.
constexpr size_t kTemplates = AD(text_templates);
// Taken with sizeof, so padding at the end of a template is counted and the step stays right when
// its fields change.
constexpr size_t kTemplate = sizeof(TextTemplate);
#define TT(field) offsetof(TextTemplate, field)
// The slide show settings are nested in the advanced record. Their keys begin with "slideshow."
// all the same, while the rows name Rec::kAdvanced.
constexpr size_t kSlide = AD(slide_show);
#define SS(field) offsetof(SlideShowSettings, field)

// The four text templates, each with its font face and font size index.
#define TEXT_TEMPLATE(key, index, face, what)                                                      \
  Text("advanced." key ".text", Rec::kAdvanced, kTemplates + (index)*kTemplate + TT(text), 128,    \
       "text of the " what ", with tags"),                                                         \
      Switch("advanced." key ".italic", Rec::kAdvanced,                                            \
             kTemplates + (index)*kTemplate + TT(italic), "the " what " in italics"),              \
      Switch("advanced." key ".bold", Rec::kAdvanced, kTemplates + (index)*kTemplate + TT(bold),   \
             "the " what " in bold"),                                                              \
      HtmlColor("advanced." key ".color", Rec::kAdvanced,                                          \
                kTemplates + (index)*kTemplate + TT(color), 32, "colour of the " what),            \
      Pick("advanced." key ".size", Rec::kAdvanced, AD(font_size_index) + 4 * (index), kFontSizes, \
           "HTML font size of the " what),                                                         \
      Text("advanced." key ".face", Rec::kAdvanced, AD(font_faces) + 64 * (face), 64,              \
           "font face of the " what "; empty for the browser's")

// Expands to two rows with a comma between them and none at the end, so a use in the table looks
// like one entry. The key must be a string literal, because the full name is made by joining
// adjacent literals. The second suffix is left out since full-size images have no row for it.
#define NAMING(key, base, what)                                                \
  Text("advanced." key ".prefix", Rec::kAdvanced, (base) + FN(prefix), 32,     \
       "file name prefix of " what),                                           \
      Text("advanced." key ".suffix", Rec::kAdvanced, (base) + FN(suffix), 32, \
           "file name suffix of " what)

// The four colours are consecutive texts of 32 bytes in the order text, link, visited, active, so
// the visited colour starts 64 bytes in and the active one 96. Both the order and the width are
// fixed by hand and must match the record.
#define PAGE_COLORS(key, field, what)                                               \
  HtmlColor("advanced." key ".text", Rec::kAdvanced, AD(field) + 0 * 32, 32,        \
            "text colour of " what),                                                \
      HtmlColor("advanced." key ".link", Rec::kAdvanced, AD(field) + 1 * 32, 32,    \
                "link colour of " what),                                            \
      HtmlColor("advanced." key ".visited", Rec::kAdvanced, AD(field) + 2 * 32, 32, \
                "visited link colour of " what),                                    \
      HtmlColor("advanced." key ".active", Rec::kAdvanced, AD(field) + 3 * 32, 32,  \
                "active link colour of " what)

// One index serves two separate arrays, the names 260 bytes apart and the flags 4 bytes apart:
// index 2 means offsets 520 and 8 from their starts. The folder's key is a setting and also the
// beginning of another, as in "advanced.folders.images" and "advanced.folders.images.used", so a
// lookup has to compare whole names.
#define FOLDER(key, index, what)                                                              \
  Text("advanced.folders." key, Rec::kAdvanced, AD(folder_names) + 260 * (index), 260,        \
       "subfolder name for " what),                                                           \
      Switch("advanced.folders." key ".used", Rec::kAdvanced, AD(in_subfolder) + 4 * (index), \
             "1: " what " go into their subfolder; 0: into the output folder")

// The settings a document has once. The record comes from the row and not from the name:
// image.hidpi and effects.hidpi lie in the extension settings beside rows of the image and effects
// records. Names of extension rows repeat those in kExtensionKeys by hand, so a new extension
// setting needs a row here too, with the same name. layout.background and
// effects.normal.background are special because they are one colour kept in two records; a plain
// row would change one copy and leave the other behind.
constexpr Row kTop[] = {
    // Gallery layout.
    Int("layout.rows", Rec::kLayout, offsetof(GalleryLayout, rows), 1, 100,
        "rows of thumbnails per index page"),
    Int("layout.columns", Rec::kLayout, offsetof(GalleryLayout, columns), 1, 100,
        "columns of thumbnails per index page"),
    Pick("layout.type", Rec::kLayout, offsetof(GalleryLayout, gallery_type), kGalleryTypes,
         "gallery type: a table of thumbnails, or frames with the thumbnails left, top or bottom"),
    Extra("layout.background", Rec::kLayout, Special::kBackground,
          "background colour of the index pages and thumbnails"),
    Extra("layout.title", Rec::kDocument, Special::kTitle, "the gallery title, any length"),
    // Full-size images.
    Int("image.width", Rec::kImage, offsetof(ImageSettings, width), kMinImageSide, 20000,
        "width bound of the full-size images in pixels"),
    Int("image.height", Rec::kImage, offsetof(ImageSettings, height), kMinImageSide, 20000,
        "height bound of the full-size images in pixels"),
    Int("image.quality", Rec::kImage, offsetof(ImageSettings, quality), 0, 100,
        "JPEG quality of the full-size images"),
    Pick("image.resize", Rec::kImage, offsetof(ImageSettings, resize_type), kImageResize,
         "how full-size images are resized to the bounds"),
    Switch("image.no_image_pages", Rec::kImage, offsetof(ImageSettings, no_image_pages),
           "1: no image pages are written"),
    Switch("image.border", Rec::kImage, offsetof(ImageSettings, draw_border),
           "draw a border round the image on image pages"),
    Int("image.border.width", Rec::kImage, offsetof(ImageSettings, border_width), 0, 100,
        "border width in pixels"),
    Color("image.border.color", Rec::kImage, offsetof(ImageSettings, border_color),
          "border colour"),
    Switch("image.use_background_color", Rec::kImage, offsetof(ImageSettings, use_background_color),
           "image pages use the background colour (and no background image)"),
    Color("image.background", Rec::kImage, offsetof(ImageSettings, background_color),
          "background colour of the image pages"),
    Switch("image.use_background_image", Rec::kImage, offsetof(ImageSettings, use_background_image),
           "image pages use the background image"),
    Text("image.background_image", Rec::kImage, offsetof(ImageSettings, background_image), 260,
         "background image file of the image pages"),
    Switch("image.auto_orient", Rec::kExtension, offsetof(ExtensionSettings, auto_orient),
           "turn pictures upright by their EXIF orientation, before their own quarter turns"),
    Switch("image.convert_to_srgb", Rec::kExtension, offsetof(ExtensionSettings, convert_to_srgb),
           "convert pictures with a colour profile (or the EXIF Adobe RGB mark) to sRGB; 0 "
           "takes their pixels as they are"),
    Int("image.hidpi", Rec::kExtension, offsetof(ExtensionSettings, image_hidpi), 1, 2,
        "1: one size of each image; 2: also up to twice it, for dense screens (never larger "
        "than the picture; files in the images folder's 2x subfolder)"),
    Int("image.extra_widths", Rec::kExtension, offsetof(ExtensionSettings, image_extra_widths), 0,
        2,
        "widths between the written sizes: 1 half and three quarters of the image (0.5x and "
        "0.75x subfolders); 2 also, with hidpi 2, one and a half times it (1.5x)"),
    // Thumbnail effects.
    Int("effects.hidpi", Rec::kExtension, offsetof(ExtensionSettings, thumbs_hidpi), 1, 3,
        "1: one size of each thumbnail; 2 or 3: also thumbnails of twice (and three times) the "
        "size with the effects to scale, in the thumbnails folder's 2x and 3x subfolders; not "
        "with rollover thumbnails"),
    Switch("effects.rollover", Rec::kEffects, offsetof(EffectSettings, rollover),
           "make highlighted thumbnails shown under the mouse"),
    Int("effects.quality", Rec::kEffects, offsetof(EffectSettings, jpeg_quality), 0, 100,
        "JPEG quality of the thumbnails"),
    Int("effects.normal.width", Rec::kEffects, kNormal + EV(thumb_width), 1, 300,
        "thumbnail box width in pixels"),
    Int("effects.normal.height", Rec::kEffects, kNormal + EV(thumb_height), 1, 200,
        "thumbnail box height in pixels"),
    Pick("effects.normal.resize", Rec::kEffects, kNormal + EV(resize_mode), kThumbnailResize,
         "how pictures are fitted into the thumbnail box"),
    Extra("effects.normal.background", Rec::kEffects, Special::kBackground,
          "page colour behind the thumbnails (the same as layout.background)"),
    Switch("effects.normal.light", Rec::kEffects, kNormal + EV(light_enabled),
           "brightness and contrast on"),
    Int("effects.normal.light.brightness", Rec::kEffects, kNormal + EV(brightness), -50, 50,
        "brightness change"),
    Float("effects.normal.light.contrast", Rec::kEffects, kNormal + EV(contrast), 0, 5,
          "contrast factor"),
    Switch("effects.normal.mono", Rec::kEffects, kNormal + EV(mono_enabled), "monochrome tint on"),
    Int("effects.normal.mono.hue", Rec::kEffects, kNormal + EV(mono_hue), 0, 360,
        "tint hue in degrees; 0 plain grey"),
    Switch("effects.normal.border", Rec::kEffects, kNormal + EV(border_enabled),
           "border and rounded corners on"),
    Color("effects.normal.border.color", Rec::kEffects, kNormal + EV(border_color),
          "border colour, also the colour of the Best Fit & Fill bands"),
    Int("effects.normal.border.width", Rec::kEffects, kNormal + EV(border_width), 0, 50,
        "border width in pixels"),
    Int("effects.normal.border.radius", Rec::kEffects, kNormal + EV(corner_radius), 0, 200,
        "corner rounding in pixels"),
    Switch("effects.normal.shadow", Rec::kEffects, kNormal + EV(shadow_enabled), "drop shadow on"),
    Int("effects.normal.shadow.shift", Rec::kEffects, kNormal + EV(shadow_shift), -40, 40,
        "shadow offset in pixels"),
    Float("effects.normal.shadow.blur", Rec::kEffects, kNormal + EV(blur_level), 0, 20,
          "shadow blur"),
    Switch("effects.highlighted.light", Rec::kEffects, kHigh + EV(light_enabled),
           "highlighted thumbnails: brightness and contrast on"),
    Int("effects.highlighted.light.brightness", Rec::kEffects, kHigh + EV(brightness), -50, 50,
        "highlighted thumbnails: brightness change"),
    Float("effects.highlighted.light.contrast", Rec::kEffects, kHigh + EV(contrast), 0, 5,
          "highlighted thumbnails: contrast factor"),
    Switch("effects.highlighted.mono", Rec::kEffects, kHigh + EV(mono_enabled),
           "highlighted thumbnails: monochrome tint on"),
    Int("effects.highlighted.mono.hue", Rec::kEffects, kHigh + EV(mono_hue), 0, 360,
        "highlighted thumbnails: tint hue in degrees"),
    Color("effects.highlighted.border.color", Rec::kEffects, kHigh + EV(border_color),
          "highlighted thumbnails: border colour"),
    // Advanced settings.
    Text("advanced.index_page", Rec::kAdvanced, AD(index_page), 260, "main index page file name"),
    Text("advanced.frames_page", Rec::kAdvanced, AD(frames_page), 260, "frame-set page file name"),
    Text("advanced.page_extension", Rec::kAdvanced, AD(page_extension), 32,
         "extension of the generated pages; empty for htm"),
    HtmlColor("advanced.page_color", Rec::kAdvanced, AD(page_color), 32,
              "background colour of the index pages"),
    Switch("advanced.use_background_image", Rec::kAdvanced, AD(use_background_image),
           "index pages use the background image"),
    Text("advanced.background_image", Rec::kAdvanced, AD(background_image), 260,
         "background image file of the index pages"),
    Switch("advanced.use_table_color", Rec::kAdvanced, AD(use_table_color),
           "the thumbnail table has its own background colour"),
    HtmlColor("advanced.table_color", Rec::kAdvanced, AD(table_color), 32,
              "background colour of the thumbnail table; empty for none", true),
    HtmlColor("advanced.table_border_color", Rec::kAdvanced, AD(table_border_color), 32,
              "border colour of the thumbnail table", true),
    Int("advanced.table_border_width", Rec::kAdvanced, AD(table_border_width), 0, 100,
        "border width of the thumbnail table"),
    Int("advanced.cell_spacing", Rec::kAdvanced, AD(cell_spacing), 0, 100,
        "cell spacing of the thumbnail table"),
    Int("advanced.cell_padding", Rec::kAdvanced, AD(cell_padding), 0, 100,
        "cell padding of the thumbnail table"),
    Bit("advanced.one_page", Rec::kAdvanced, AD(option_bits), kAlwaysOnePage,
        "all thumbnails on one index page"),
    Bit("advanced.no_table_tags", Rec::kAdvanced, AD(option_bits), kNoTableTags,
        "write the thumbnails without table tags"),
    Bit("advanced.retain_jpeg_markers", Rec::kAdvanced, AD(option_bits), kRetainJpegMarkers,
        "keep the source's JPEG markers (EXIF, ...) in the full-size images"),
    Switch("advanced.retain_jpeg_markers.remove_private", Rec::kExtension,
           offsetof(ExtensionSettings, remove_private_markers),
           "with retain_jpeg_markers: drop the GPS position, location properties, serial numbers "
           "and owner name from the kept markers; copyright, artist, captions and camera "
           "settings stay"),
    Switch("advanced.medium_picture", Rec::kExtension, offsetof(ExtensionSettings, medium_picture),
           "write the medium picture of the advanced.medium group for the tamo_pic_m tags"),
    Int("advanced.thumbs.width", Rec::kAdvanced, kThumbs + FN(width), 1, 10000,
        "thumbnail width for the page tags"),
    Int("advanced.thumbs.height", Rec::kAdvanced, kThumbs + FN(height), 1, 10000,
        "thumbnail height for the page tags"),
    NAMING("thumbs", kThumbs, "thumbnails"),
    Text("advanced.thumbs.second_suffix", Rec::kAdvanced, kThumbs + FN(second_suffix), 32,
         "file name suffix of the highlighted thumbnails"),
    Int("advanced.thumbs.quality", Rec::kAdvanced, kThumbs + FN(quality), 1, 100,
        "thumbnail JPEG quality for the page tags"),
    Int("advanced.medium.width", Rec::kAdvanced, kMedium + FN(width), 1, 20000,
        "medium image width"),
    Int("advanced.medium.height", Rec::kAdvanced, kMedium + FN(height), 1, 20000,
        "medium image height"),
    NAMING("medium", kMedium, "medium images"),
    Text("advanced.medium.second_suffix", Rec::kAdvanced, kMedium + FN(second_suffix), 32,
         "second file name suffix of medium images"),
    Int("advanced.medium.quality", Rec::kAdvanced, kMedium + FN(quality), 1, 100,
        "medium image JPEG quality"),
    NAMING("images", kImages, "full-size images"),
    TEXT_TEMPLATE("title", kTitleText, kTitleFace, "gallery title"),
    TEXT_TEMPLATE("thumb_caption", kThumbnailCaption, kThumbnailCaptionFace, "thumbnail caption"),
    TEXT_TEMPLATE("image_caption", kImageCaption, kImageCaptionFace, "image caption"),
    TEXT_TEMPLATE("page_title", kImagePageTitle, kImagePageTitleFace, "image page title"),
    Text("advanced.index_template", Rec::kAdvanced, AD(index_template), 260,
         "index page template file"),
    Text("advanced.image_template", Rec::kAdvanced, AD(image_template), 260,
         "image page template file"),
    Text("advanced.item_template", Rec::kAdvanced, AD(item_template), 260,
         "thumbnail item template file"),
    Switch("advanced.default_page_colors", Rec::kAdvanced, AD(default_page_colors),
           "write no text and link colours (the browser's defaults)"),
    PAGE_COLORS("index_colors", index_colors, "the index pages"),
    PAGE_COLORS("image_colors", image_colors, "the image pages"),
    Text("advanced.encoding", Rec::kAdvanced, AD(encoding), 64, "character set name of the pages"),
    Text("advanced.image_alt", Rec::kAdvanced, AD(image_alt), 128,
         "alternative text of the full-size image"),
    Text("advanced.thumbnail_alt", Rec::kAdvanced, AD(thumbnail_alt), 128,
         "alternative text of a thumbnail"),
    Pick("advanced.autorun", Rec::kAdvanced, AD(autorun), kAutorun,
         "what autorun.inf opens: nothing, the first index page, the first image page or the "
         "slide show"),
    Text("advanced.home_page", Rec::kAdvanced, AD(home_page), 256,
         "address the home button links to"),
    FOLDER("images", kImagesFolder, "full-size images"),
    FOLDER("thumbs", kThumbsFolder, "thumbnails"),
    FOLDER("pages", kPagesFolder, "image pages"),
    FOLDER("graphics", kGraphicsFolder, "buttons and backgrounds"),
    Pick("advanced.link_target", Rec::kAdvanced, AD(link_target), kLinkTargets,
         "what a thumbnail links to"),
    Pick("advanced.link_original", Rec::kExtension, offsetof(ExtensionSettings, link_original),
         kLinkOriginal,
         "with link_target=original: copy the originals into the gallery's originals folder "
         "and link there, or link to the files on this computer (local galleries only)"),
    Switch("advanced.insert_br", Rec::kAdvanced, AD(insert_br),
           "insert <BR> before each line feed in captions and titles"),
    Switch("advanced.keep_case", Rec::kAdvanced, AD(keep_case),
           "keep the letter case of generated file names (0: lower case)"),
    // Slide show.
    Pick("slideshow.type", Rec::kAdvanced, kSlide + SS(type), kSlideShowTypes,
         "no slide show, a separate page, or inside the image pages"),
    Switch("slideshow.transition", Rec::kAdvanced, kSlide + SS(transition),
           "transition effect (separate page)"),
    Switch("slideshow.loop", Rec::kAdvanced, kSlide + SS(loop),
           "loop the slide show (separate page)"),
    Int("slideshow.speed", Rec::kAdvanced, kSlide + SS(speed_ms), 100, 3600000,
        "time per image in milliseconds"),
    Text("slideshow.page", Rec::kAdvanced, kSlide + SS(page_file), 260,
         "slide show page file name"),
    Text("slideshow.play_text", Rec::kAdvanced, kSlide + SS(play_text), 128,
         "text of the play link"),
    Text("slideshow.pause_text", Rec::kAdvanced, kSlide + SS(pause_text), 128,
         "text of the pause link"),
    // Preferences (the user's own win over a file's copy on loading).
    Switch("preferences.preview_effects", Rec::kPrefs, offsetof(Preferences, preview_effects),
           "preview the thumbnail effects in the gallery editor"),
    Pick("preferences.overwrite", Rec::kPrefs, offsetof(Preferences, overwrite_mode), kOverwrite,
         "what a build does with existing output files"),
    Switch("preferences.resize_small", Rec::kPrefs, offsetof(Preferences, resize_small),
           "enlarge small pictures to the target size"),
    Switch("preferences.clear_output", Rec::kPrefs, offsetof(Preferences, clear_output),
           "clear the output folder before a build"),
    Switch("preferences.autopreview", Rec::kPrefs, offsetof(Preferences, autopreview),
           "open the gallery after a build"),
    Bit("preferences.open_last", Rec::kPrefs, offsetof(Preferences, startup_bits),
        kOpenLastWorkspace, "open the last workspace on start-up"),
    Bit("preferences.preload_visible", Rec::kPrefs, offsetof(Preferences, startup_bits),
        kPreloadVisibleOnly, "preload only visible pictures in large workspaces"),
    Bit("preferences.style_dialog", Rec::kPrefs, offsetof(Preferences, startup_bits),
        kNoStyleDialogOnStartup, "show the style dialog on start-up", true),
    // Workspace only.
    Extra("workspace.output", Rec::kDocument, Special::kOutputFolder,
          "output folder of the gallery"),
    Extra("workspace.custom_texts", Rec::kDocument, Special::kCustomTexts,
          "how many custom texts each picture carries, 0-20"),
    Text("ftp.server", Rec::kFtp, offsetof(FtpSettings, server), 128, "FTP server name"),
    Text("ftp.directory", Rec::kFtp, offsetof(FtpSettings, remote_directory), 512,
         "remote directory to upload into"),
    Text("ftp.user", Rec::kFtp, offsetof(FtpSettings, user_name), 128, "FTP user name"),
    Int("ftp.port", Rec::kFtp, offsetof(FtpSettings, port), 0, 65535, "FTP port; 0 for 21", 2,
        false),
    Bit("ftp.overwrite", Rec::kFtp, offsetof(FtpSettings, flags), kFtpOverwriteExisting,
        "overwrite existing remote files"),
    Bit("ftp.remember_password", Rec::kFtp, offsetof(FtpSettings, flags), kFtpRememberPassword,
        "keep the password in the desktop secret store"),
    Bit("ftp.delete_if_aborted", Rec::kFtp, offsetof(FtpSettings, flags), kFtpDeleteIfAborted,
        "delete a partly uploaded file when the upload is aborted"),
    Bit("ftp.passive", Rec::kFtp, offsetof(FtpSettings, flags), kFtpPassive, "passive mode"),
};

// Gives the offset within one NavigationSetup. For a field that is an array this is element 0,
// which is what Slot expects.
#define NS(field) offsetof(NavigationSetup, field)
// Settings of a whole button set. The names are bare, such as "hue", and mean something only
// together with the set they are used for. Hue uses -1 for no correction because 0 is a hue of its
// own, and stops at 359 since 360 would be 0 again. Lightness is a factor in thousandths: 1500 is
// one and a half times, and the limit of 120000 is 120 times.
constexpr Row kNavigation[] = {
    Bit("text_only", Rec::kNavigation, NS(bits), kNavigationTextOnly,
        "text links in place of button images"),
    Extra("inapplicable", Rec::kNavigation, Special::kInapplicable,
          "buttons that do not apply on a page: hide|spacers|loop|show"),
    Pick("placement", Rec::kNavigation, NS(placement), kPlacements, "where the buttons go"),
    Int("hue", Rec::kNavigation, NS(hue), -1, 359, "button colour correction: hue; -1 none"),
    Int("saturation", Rec::kNavigation, NS(saturation), -255, 255,
        "button colour correction: saturation change; 0 none"),
    // The sliders reach 4000; the dark-set suggestion may give up to 120 times the lightness.
    Int("lightness", Rec::kNavigation, NS(lightness), 0, 120000,
        "button colour correction: lightness factor in thousandths; 1000 none"),
};

// Settings of a single button. The record keeps one array per property and not one structure per
// button, so each row has its own stride: 260 for the two texts and 4 for the switch. The stride
// has to equal the size of one element of its array.
constexpr Row kButton[] = {
    Slot(Text("image", Rec::kButton, NS(image), 260, "image file of the button"), 260),
    Slot(Text("text", Rec::kButton, NS(text), 260, "alternative or link text of the button"), 260),
    Slot(Switch("enabled", Rec::kButton, NS(enabled), "the button is shown"), 4),
};

// The offset within one overlay object, so these rows apply to any overlay once the right object
// has been picked.
#define OV(field) offsetof(OverlayObject, field)
// Reaches into the font description nested in the overlay: the offset of the font plus that of the
// field inside it.
#define FD(field) (OV(font) + offsetof(FontDescription, field))
// Settings of one overlay. Many of its fields are narrower than four bytes, so the rows give
// sizes, and the limits follow the type: INT16_MIN to INT16_MAX for the signed offsets, up to
// UINT16_MAX for the margins. A margin of 65535 would come back as -1 if its row were marked
// signed. Four rows share the flags field and differ by mask. Font size, bold and smoothing are
// special rows, while italic and underline are plain bytes holding 0 or 1.
constexpr Row kOverlay[] = {
    Pick("kind", Rec::kOverlay, OV(kind), kOverlayKinds, "a text or an image", 1),
    Text("text", Rec::kOverlay, OV(text), 256, "the text (may hold tags) or the image file"),
    Pick("anchor", Rec::kOverlay, OV(anchor), kAnchors, "where on the picture it goes", 1),
    Int("offset_x", Rec::kOverlay, OV(offset_x), INT16_MIN, INT16_MAX, "shift right in pixels", 2),
    Int("offset_y", Rec::kOverlay, OV(offset_y), INT16_MIN, INT16_MAX, "shift down in pixels", 2),
    Int("opacity", Rec::kOverlay, OV(opacity), 0, 100, "opacity in percent", 1, false),
    Color("color", Rec::kOverlay, OV(text_color), "text colour"),
    Text("font.face", Rec::kOverlay, FD(face), 32, "font family"),
    Extra("font.size", Rec::kOverlay, Special::kFontSize, "character height in pixels"),
    Extra("font.bold", Rec::kOverlay, Special::kFontBold, "bold text, 0|1"),
    Int("font.italic", Rec::kOverlay, FD(italic), 0, 1, "italic text", 1, false),
    Int("font.underline", Rec::kOverlay, FD(underline), 0, 1, "underlined text", 1, false),
    Extra("font.antialias", Rec::kOverlay, Special::kFontAntialias, "smooth text edges, 0|1"),
    Bit("background", Rec::kOverlay, OV(flags), kOverlayBackground,
        "a background shape behind the text"),
    Color("background.color", Rec::kOverlay, OV(background_color), "background colour"),
    Int("background.opacity", Rec::kOverlay, OV(background_opacity), 0, 100,
        "background opacity in percent", 1, false),
    Bit("background.round", Rec::kOverlay, OV(flags), kOverlayRoundCorners,
        "rounded background corners"),
    Bit("background.full_width", Rec::kOverlay, OV(flags), kOverlayFullWidth,
        "the background spans the picture's width"),
    Int("background.margin_x", Rec::kOverlay, OV(margin_x), 0, UINT16_MAX,
        "background margin left and right", 2, false),
    Int("background.margin_y", Rec::kOverlay, OV(margin_y), 0, UINT16_MAX,
        "background margin above and below", 2, false),
    Bit("use_alpha", Rec::kOverlay, OV(flags), kOverlayUseAlpha,
        "images: draw with their own alpha channel"),
};

// Kept apart from kOverlay because it describes the document's list and not one overlay in it.
// Setting it changes the list itself, so it can remove overlays together with their settings.
constexpr Row kOverlayCount = Extra("overlay.count", Rec::kDocument, Special::kOverlayCount,
                                    "number of overlays; fewer drops the last ones, more adds "
                                    "text overlays");

}  // namespace

// This span and those below view constant arrays, so they stay valid for the whole run and can be
// kept without copying.
std::span<const Row> TopRows() { return kTop; }
std::span<const Row> NavigationRows() { return kNavigation; }
// The offsets in these rows are those of the first button. For any other, the stride times its
// index must be added, or the first button is read or changed in its place.
std::span<const Row> ButtonRows() { return kButton; }
// Names are unique within one table only: "text" occurs here and among the button rows, so a
// lookup must first know which table it is in.
std::span<const Row> OverlayRows() { return kOverlay; }
const Row& OverlayCountRow() { return kOverlayCount; }

// Reads an integer of a row's size from raw record bytes. Copying with memcpy lets p have any
// alignment. The result is 64 bits wide so that both the signed and the unsigned four-byte range
// fit, up to 4294967295.
int64_t ReadInt(const uint8_t* p, int size, bool is_signed) {
  switch (size) {
    case 1: {
      uint8_t v;
      std::memcpy(&v, p, 1);
      // The cast to the signed type of the same width spreads the sign: the byte 255 gives -1 when
      // signed and 255 when not.
      return is_signed ? int64_t{static_cast<int8_t>(v)} : int64_t{v};
    }
    case 2: {
      uint16_t v;
      std::memcpy(&v, p, 2);
      return is_signed ? int64_t{static_cast<int16_t>(v)} : int64_t{v};
    }
    // Takes size 4 and also any size not named above, so four bytes must be readable at p even for
    // a wrong size.
    default: {
      uint32_t v;
      std::memcpy(&v, p, 4);
      return is_signed ? int64_t{static_cast<int32_t>(v)} : int64_t{v};
    }
  }
}

// The counterpart of ReadInt, with the same size expected on both sides. Nothing is checked here:
// the value must already be within the row's limits, since high bits that do not fit are dropped
// and 300 written into one byte becomes 44. The size may be at most 4, the width of the local
// copy.
void WriteInt(uint8_t* p, int size, int64_t value) {
  // The conversion wraps modulo 2 to the 32nd, which keeps the bit pattern of negative numbers. -3
  // becomes 0xFFFFFFFD; with size 2 the bytes FD FF are stored, and a signed ReadInt gives -3
  // again.
  uint32_t v = static_cast<uint32_t>(value);
  std::memcpy(p, &v, static_cast<size_t>(size));  // little-endian: the low bytes come first
}

}  // namespace tamo::keys
