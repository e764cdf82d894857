// AdvancedSettings: the options of the advanced gallery dialog and of the generator (page and
// folder names, colours, templates, naming and sizes, slide show, autorun), as the stored
// 5716-byte record: a 5700-byte block followed by four FontSizeIndex values. With its factory
// defaults, its copy-out and copy-in (shorter records of older formats keep the defaults of
// their missing tail), and the copy a build takes. Plain values and pure functions; any thread,
// though the record itself belongs to the user interface thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace tamo {

inline constexpr size_t kAdvancedSettingsSize = 5716;
inline constexpr size_t kAdvancedBlockSize = 5700;
inline constexpr size_t kFontSizeIndexBytes = kAdvancedSettingsSize - kAdvancedBlockSize;

// Naming and size of one kind of generated file.
struct FileNaming {
  int32_t width;
  int32_t height;
  char prefix[32];
  char suffix[32];
  char second_suffix[32];  // thumbnails: the highlighted thumbnail's suffix
  int32_t quality;         // JPEG quality 1-100
  int32_t reserved;
};
static_assert(sizeof(FileNaming) == 112);
static_assert(offsetof(FileNaming, width) == 0);
static_assert(offsetof(FileNaming, height) == 4);
static_assert(offsetof(FileNaming, prefix) == 8);
static_assert(offsetof(FileNaming, suffix) == 40);
static_assert(offsetof(FileNaming, second_suffix) == 72);
static_assert(offsetof(FileNaming, quality) == 104);
static_assert(offsetof(FileNaming, reserved) == 108);

// A text with tags and its HTML font attributes.
struct TextTemplate {
  char text[128];
  char font_size[4];  // filled by a build from the template's FontSizeIndex
  int32_t italic;
  int32_t bold;
  char color[32];  // "#RRGGBB"
};
static_assert(sizeof(TextTemplate) == 172);
static_assert(offsetof(TextTemplate, text) == 0);
static_assert(offsetof(TextTemplate, font_size) == 128);
static_assert(offsetof(TextTemplate, italic) == 132);
static_assert(offsetof(TextTemplate, bold) == 136);
static_assert(offsetof(TextTemplate, color) == 140);

enum SlideShowType : int32_t {
  kSlideShowNone = 0,
  kSlideShowSeparatePage = 1,
  kSlideShowInImagePages = 2,
};

struct SlideShowSettings {
  int32_t type;  // SlideShowType
  int32_t reserved1;
  int32_t transition;  // "Transition Effect (IE 5.5+ only)", separate page only
  int32_t loop;        // "Loop Slideshow", separate page only
  int32_t reserved2;
  int32_t speed_ms;  // time per image
  char page_file[260];
  char play_text[128];
  char pause_text[128];
};
static_assert(sizeof(SlideShowSettings) == 540);
static_assert(offsetof(SlideShowSettings, type) == 0);
static_assert(offsetof(SlideShowSettings, reserved1) == 4);
static_assert(offsetof(SlideShowSettings, transition) == 8);
static_assert(offsetof(SlideShowSettings, loop) == 12);
static_assert(offsetof(SlideShowSettings, reserved2) == 16);
static_assert(offsetof(SlideShowSettings, speed_ms) == 20);
static_assert(offsetof(SlideShowSettings, page_file) == 24);
static_assert(offsetof(SlideShowSettings, play_text) == 284);
static_assert(offsetof(SlideShowSettings, pause_text) == 412);

// Bits of `AdvancedSettings::option_bits`.
inline constexpr int32_t kAlwaysOnePage = 1;
inline constexpr int32_t kNoTableTags = 2;
inline constexpr int32_t kRetainJpegMarkers = 4;

enum ThumbnailLinkTarget : int32_t {
  kLinkImagePage = 0,
  kLinkImage = 1,
  kLinkOriginalImage = 2,
  kLinkCustom = 3,
  kLinkNothing = 4,
};

enum AutorunMode : int32_t {
  kAutorunOff = 0,
  kAutorunFirstIndexPage = 1,
  kAutorunFirstImagePage = 2,
  kAutorunSlideShow = 3,
};

// Indices of the four text templates, of their font faces and font size indices, and of the
// four output folder roles.
enum TextTemplateIndex : int {
  kTitleText = 0,
  kThumbnailCaption = 1,
  kImageCaption = 2,
  kImagePageTitle = 3
};
enum FolderRoleIndex : int {
  kImagesFolder = 0,
  kThumbsFolder = 1,
  kPagesFolder = 2,
  kGraphicsFolder = 3
};
// Page colours, in stored order.
enum PageColorIndex : int {
  kTextColor = 0,
  kLinkColor = 1,
  kVisitedLinkColor = 2,
  kActiveLinkColor = 3
};

struct AdvancedSettings {
  char index_page[260];        // "Index page:"
  char frames_page[260];       // "Frames page:"
  char page_color[32];         // index pages' background, "#RRGGBB"
  char background_image[260];  // index pages; "*" form when stored
  char table_color[32];        // thumbnail table background; empty = none
  char table_border_color[32];
  int32_t use_background_image;
  int32_t use_table_color;  // "Use Separate Color for Thumbnail Table"
  int32_t option_bits;      // kAlwaysOnePage, kNoTableTags, kRetainJpegMarkers
  int32_t table_border_width;
  int32_t cell_spacing;
  int32_t cell_padding;
  FileNaming thumbnails;
  FileNaming medium_images;
  FileNaming images;  // width, height and quality come from the image settings at build time
  TextTemplate text_templates[4];  // TextTemplateIndex
  char index_template[260];
  char image_template[260];
  char frame_template[260];  // set at build time from the gallery type
  char item_template[260];
  int32_t default_page_colors;  // "Default Page Colors": no text and link colours written
  char index_colors[4][32];     // PageColorIndex
  char image_colors[4][32];
  char encoding[64];
  char image_alt[128];
  char thumbnail_alt[128];
  char font_faces[4][64];  // title, thumbnail caption, image page title, image caption
  SlideShowSettings slide_show;
  int32_t autorun;  // AutorunMode
  char home_page[256];
  char folder_names[4][260];   // FolderRoleIndex
  int32_t link_target;         // ThumbnailLinkTarget
  char page_extension[32];     // empty = "htm"
  int32_t in_subfolder[4];     // 1 = the role's subfolder, 0 = the output folder
  int32_t insert_br;           // "Insert <BR> tag before each Linefeed in Captions/Titles "
  int32_t keep_case;           // inverse of "Convert file names to lowercase"
  int32_t font_size_index[4];  // TextTemplateIndex; FontSizeIndex values 0-21
};

// Font faces are stored in this order, unlike the text templates.
enum FontFaceIndex : int {
  kTitleFace = 0,
  kThumbnailCaptionFace = 1,
  kImagePageTitleFace = 2,
  kImageCaptionFace = 3
};

static_assert(sizeof(AdvancedSettings) == kAdvancedSettingsSize);
static_assert(offsetof(AdvancedSettings, index_page) == 0);
static_assert(offsetof(AdvancedSettings, frames_page) == 260);
static_assert(offsetof(AdvancedSettings, page_color) == 520);
static_assert(offsetof(AdvancedSettings, background_image) == 552);
static_assert(offsetof(AdvancedSettings, table_color) == 812);
static_assert(offsetof(AdvancedSettings, table_border_color) == 844);
static_assert(offsetof(AdvancedSettings, use_background_image) == 876);
static_assert(offsetof(AdvancedSettings, use_table_color) == 880);
static_assert(offsetof(AdvancedSettings, option_bits) == 884);
static_assert(offsetof(AdvancedSettings, table_border_width) == 888);
static_assert(offsetof(AdvancedSettings, cell_spacing) == 892);
static_assert(offsetof(AdvancedSettings, cell_padding) == 896);
static_assert(offsetof(AdvancedSettings, thumbnails) == 900);
static_assert(offsetof(AdvancedSettings, medium_images) == 1012);
static_assert(offsetof(AdvancedSettings, images) == 1124);
static_assert(offsetof(AdvancedSettings, text_templates) == 1236);
static_assert(offsetof(AdvancedSettings, text_templates) + 172 == 1408);
static_assert(offsetof(AdvancedSettings, text_templates) + 3 * 172 == 1752);
static_assert(offsetof(AdvancedSettings, index_template) == 1924);
static_assert(offsetof(AdvancedSettings, image_template) == 2184);
static_assert(offsetof(AdvancedSettings, frame_template) == 2444);
static_assert(offsetof(AdvancedSettings, item_template) == 2704);
static_assert(offsetof(AdvancedSettings, default_page_colors) == 2964);
static_assert(offsetof(AdvancedSettings, index_colors) == 2968);
static_assert(offsetof(AdvancedSettings, image_colors) == 3096);
static_assert(offsetof(AdvancedSettings, encoding) == 3224);
static_assert(offsetof(AdvancedSettings, image_alt) == 3288);
static_assert(offsetof(AdvancedSettings, thumbnail_alt) == 3416);
static_assert(offsetof(AdvancedSettings, font_faces) == 3544);
static_assert(offsetof(AdvancedSettings, font_faces) + 3 * 64 == 3736);
static_assert(offsetof(AdvancedSettings, slide_show) == 3800);
static_assert(offsetof(AdvancedSettings, autorun) == 4340);
static_assert(offsetof(AdvancedSettings, home_page) == 4344);
static_assert(offsetof(AdvancedSettings, folder_names) == 4600);
static_assert(offsetof(AdvancedSettings, folder_names) + 3 * 260 == 5380);
static_assert(offsetof(AdvancedSettings, link_target) == 5640);
static_assert(offsetof(AdvancedSettings, page_extension) == 5644);
static_assert(offsetof(AdvancedSettings, in_subfolder) == 5676);
static_assert(offsetof(AdvancedSettings, insert_br) == 5692);
static_assert(offsetof(AdvancedSettings, keep_case) == 5696);
static_assert(offsetof(AdvancedSettings, font_size_index) == kAdvancedBlockSize);

// The factory document encoding. The texts of this platform are UTF-8.
inline constexpr std::string_view kFactoryEncoding = "utf-8";

// FontSizeIndex: 22 HTML font size choices. 0 "None" (no size), 1-7 "1".."7", 8-14 "+1".."+7",
// 15-21 "-1".."-7".
inline constexpr int kFontSizeChoiceCount = 22;

// The font size text of a FontSizeIndex; "" for 0 and for values out of range.
std::string_view FontSizeText(int32_t font_size_index);

// The template files of a new gallery, in the installation's "templates" folder.
inline constexpr std::string_view kIndexTemplateName = "t_index.htm";
inline constexpr std::string_view kImageTemplateName = "t_image.htm";
inline constexpr std::string_view kItemTemplateName = "t_item.htm";

// The factory defaults; the three template paths are full paths below this installation.
// Requires: CheckInstallationFolder(installation_folder) passed.
AdvancedSettings FactoryAdvancedSettings(std::string_view installation_folder);

// The record as stored: each template path that equals its default exactly is stored empty,
// the other template paths and the background image in installation-folder form.
AdvancedSettings CopyOutAdvancedSettings(const AdvancedSettings& settings,
                                         std::string_view installation_folder);

// The record from a stored chunk of 16 to kAdvancedSettingsSize bytes: the factory defaults,
// overlaid by all but the last 16 bytes of the chunk (an older, shorter chunk keeps the
// defaults of the block's tail); the last 16 bytes are the four font size indices. Empty
// template paths become the defaults; the template and background paths are expanded.
// Fails for a chunk out of that range (the file is invalid, `*settings` untouched) and when an
// expanded path does not fit (the record is read, that path left stored).
Status CopyInAdvancedSettings(std::span<const uint8_t> bytes, std::string_view installation_folder,
                              AdvancedSettings* settings);

// The copy a build works on: the record with each text template's font size text set to the
// choice text of its FontSizeIndex (empty for 0).
AdvancedSettings CopyAdvancedSettingsForBuild(const AdvancedSettings& settings);

// True when the block or the font size indices differ (what SettingsModified tracks).
bool AdvancedSettingsDiffer(const AdvancedSettings& a, const AdvancedSettings& b);

// Ends every text field in a NUL.
void TerminateTexts(AdvancedSettings* settings);

}  // namespace tamo
