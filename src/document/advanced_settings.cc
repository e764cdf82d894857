/*
 * Builds, stores and reads back the fixed-size settings record. Copy-out shortens paths that
 * depend on the installation, and copy-in reverses this by laying the stored bytes over a fresh
 * factory record, ending its texts and then expanding the paths. An empty stored template path
 * stands for the default of whichever installation reads it. The factory, copy-out and copy-in
 * functions share kTemplateFields, so they agree on which paths have such a default.
 */
#include "document/advanced_settings.h"

#include <cstring>

#include "document/fixed_text.h"
#include "document/gallery_layout.h"
#include "document/html_color.h"
#include "document/installation_layout.h"
#include "document/record_bytes.h"
#include "platform/installation_path.h"

namespace tamo {

namespace {

// The position is the stored FontSizeIndex, so reordering would change the meaning of saved
// records. Each text has at most two characters and fits TextTemplate::font_size with its NUL.
constexpr std::string_view kFontSizeChoices[kFontSizeChoiceCount] = {
    "",   "1",  "2",  "3",  "4",  "5",  "6",  "7",  "+1", "+2", "+3",
    "+4", "+5", "+6", "+7", "-1", "-2", "-3", "-4", "-5", "-6", "-7"};

// Leaves prefix and reserved as the record already has them.
void SetNaming(FileNaming* naming, int32_t width, int32_t height, std::string_view suffix,
               std::string_view second_suffix, int32_t quality) {
  naming->width = width;
  naming->height = height;
  SetText(naming->suffix, suffix);
  SetText(naming->second_suffix, second_suffix);
  naming->quality = quality;
}

void SetTemplate(TextTemplate* text, std::string_view tags, uint32_t color_value) {
  SetText(text->text, tags);
  SetText(text->color, HtmlColor(color_value));
}

// The three template paths in the order they are defaulted.
struct TemplateField {
  // A pointer to a 260-byte array member, which lets one loop reach each path as `s.*f.path`.
  char (AdvancedSettings::*path)[260];
  std::string_view file_name;
};
constexpr TemplateField kTemplateFields[] = {
    {&AdvancedSettings::index_template, kIndexTemplateName},
    {&AdvancedSettings::image_template, kImageTemplateName},
    {&AdvancedSettings::item_template, kItemTemplateName},
};

// Expands one stored path in place; remembers the first that does not fit.
void ExpandPath(char (&field)[260], std::string_view base, std::string* too_long) {
  std::string full = FromInstallationForm(TextOf(field), base);
  // A path that does not fit is only noted, so the caller can go on expanding the others.
  if (!SetText(field, full) && too_long->empty()) *too_long = full;
}

}  // namespace

std::string_view FontSizeText(int32_t font_size_index) {
  // CopyInAdvancedSettings takes the indices from the file without a range check, so they are
  // tested here before the array is read.
  if (font_size_index < 0 || font_size_index >= kFontSizeChoiceCount) return {};
  return kFontSizeChoices[font_size_index];
}

AdvancedSettings FactoryAdvancedSettings(std::string_view installation_folder) {
  // Fields not set below, such as `images` and `autorun`, keep what this call gives them.
  AdvancedSettings s = RecordFromBytes<AdvancedSettings>({});
  SetText(s.index_page, "index.htm");
  SetText(s.frames_page, "frames.htm");
  SetText(s.page_color, HtmlColor(kDefaultBackgroundColor));
  SetText(s.table_border_color, "#3366CC");
  s.cell_spacing = 5;
  s.cell_padding = 5;
  SetNaming(&s.thumbnails, 120, 90, "_s", "2", 80);
  SetNaming(&s.medium_images, 500, 500, "_m", "_m", 80);
  SetTemplate(&s.text_templates[kTitleText], "%tamoGalleryTitle%", 0x000000);
  SetTemplate(&s.text_templates[kThumbnailCaption], "%tamoShortCaption%", 0x000000);
  // Black, not white: the image page is white, and white text on it cannot be read.
  SetTemplate(&s.text_templates[kImageCaption], "%tamoLongCaption%", 0x000000);
  SetTemplate(&s.text_templates[kImagePageTitle], "%tamoGalleryTitle%. Image %tamoCurImage%",
              0x000000);
  for (const TemplateField& f : kTemplateFields) {
    SetText(s.*f.path, TemplatePath(installation_folder, f.file_name));
  }
  // The active link is a darker red than pure #FF0000, which reads at only 3.4 : 1 on the
  // index page's #ECECF2.
  constexpr std::string_view kPageColors[4] = {"#000000", "#0000FF", "#800080", "#CC0000"};
  for (int i = 0; i < 4; ++i) {
    SetText(s.index_colors[i], kPageColors[i]);
    SetText(s.image_colors[i], kPageColors[i]);
  }
  SetText(s.encoding, kFactoryEncoding);
  SetText(s.image_alt, "Click to See Next Image");
  s.slide_show.type = kSlideShowInImagePages;
  s.slide_show.reserved1 = 1;
  s.slide_show.transition = 1;
  s.slide_show.loop = 1;
  s.slide_show.speed_ms = 3000;
  SetText(s.slide_show.page_file, "sshow.htm");
  SetText(s.slide_show.play_text, "Play");
  SetText(s.slide_show.pause_text, "Pause");
  // The order must follow FolderRoleIndex, because folder_names and in_subfolder are both indexed
  // by role.
  constexpr std::string_view kFolders[4] = {"images", "thumbs", "pages", "graphics"};
  for (int i = 0; i < 4; ++i) {
    SetText(s.folder_names[i], kFolders[i]);
    s.in_subfolder[i] = 1;
  }
  return s;
}

AdvancedSettings CopyOutAdvancedSettings(const AdvancedSettings& settings,
                                         std::string_view installation_folder) {
  AdvancedSettings stored = settings;
  for (const TemplateField& f : kTemplateFields) {
    char(&path)[260] = stored.*f.path;
    // The comparison is by exact text; another spelling of the default path is stored as a path of
    // its own.
    if (TextOf(path) == TemplatePath(installation_folder, f.file_name)) {
      SetText(path, "");
    } else {
      SetText(path, ToInstallationForm(TextOf(path), installation_folder));
    }
  }
  SetText(stored.background_image,
          ToInstallationForm(TextOf(stored.background_image), installation_folder));
  return stored;
}

Status CopyInAdvancedSettings(std::span<const uint8_t> bytes, std::string_view installation_folder,
                              AdvancedSettings* settings) {
  // The two size checks protect the copies below: the upper limit keeps the block within 5700
  // bytes, the lower one keeps the unsigned subtraction from wrapping.
  if (bytes.size() > kAdvancedSettingsSize) return Error{"advanced settings record too long"};
  // Shorter than its own font size indices: nothing sensible can be read from it.
  if (bytes.size() < kFontSizeIndexBytes) return Error{"advanced settings record too short"};
  AdvancedSettings in = FactoryAdvancedSettings(installation_folder);
  // A full chunk gives 5716 - 16 = 5700 bytes of block. One of 5692 bytes gives 5676, so
  // in_subfolder, insert_br and keep_case, which start at that offset, stay at their factory
  // values. A chunk of exactly 16 bytes brings only the font size indices.
  size_t block = bytes.size() - kFontSizeIndexBytes;
  std::memcpy(&in, bytes.data(), block);
  // The indices sit at the end of the chunk whatever its length, so they need a copy of their own
  // to reach their fixed place in the record.
  std::memcpy(in.font_size_index, bytes.data() + block, kFontSizeIndexBytes);
  // Stored bytes can fill a text field to its last byte, so the NULs go in before the paths below
  // are read as text.
  TerminateTexts(&in);

  for (const TemplateField& f : kTemplateFields) {
    // Undoes the empty form written by CopyOutAdvancedSettings, using the folder of the
    // installation that is reading.
    if (TextOf(in.*f.path).empty()) {
      SetText(in.*f.path, TemplatePath(installation_folder, f.file_name));
    }
  }
  std::string too_long;
  for (const TemplateField& f : kTemplateFields) {
    ExpandPath(in.*f.path, installation_folder, &too_long);
  }
  // The background image has no default to fill in, so it is only expanded.
  ExpandPath(in.background_image, installation_folder, &too_long);
  *settings = in;
  // Unlike the size errors above, this one is returned after `*settings` has been replaced, so a
  // failed status does not mean the old record is still there.
  if (!too_long.empty()) return Error{"template or background path too long: " + too_long};
  return Status::Ok();
}

AdvancedSettings CopyAdvancedSettingsForBuild(const AdvancedSettings& settings) {
  AdvancedSettings copy = settings;
  for (int i = 0; i < 4; ++i) {
    // Templates and indices share TextTemplateIndex order, so one `i` serves both; font_faces has
    // a different order. Index 8 gives "+1" and 15 gives "-1". Only the copy changes, so the
    // caller's record compares as before.
    SetText(copy.text_templates[i].font_size, FontSizeText(copy.font_size_index[i]));
  }
  return copy;
}

bool AdvancedSettingsDiffer(const AdvancedSettings& a, const AdvancedSettings& b) {
  return !SameRecordBytes(a, b);
}

// Lists the fields by hand: a text field added to the record or to one of its nested structs needs
// a line here, or copy-in will leave it as stored.
void TerminateTexts(AdvancedSettings* s) {
  TerminateText(s->index_page);
  TerminateText(s->frames_page);
  TerminateText(s->page_color);
  TerminateText(s->background_image);
  TerminateText(s->table_color);
  TerminateText(s->table_border_color);
  // Pointers are used because a braced list of the structs themselves would hold copies, and the
  // record would stay unchanged.
  for (FileNaming* n : {&s->thumbnails, &s->medium_images, &s->images}) {
    TerminateText(n->prefix);
    TerminateText(n->suffix);
    TerminateText(n->second_suffix);
  }
  for (TextTemplate& t : s->text_templates) {
    TerminateText(t.text);
    TerminateText(t.font_size);
    TerminateText(t.color);
  }
  TerminateText(s->index_template);
  TerminateText(s->image_template);
  TerminateText(s->frame_template);
  TerminateText(s->item_template);
  // The reference keeps each element an array of known size; by value it would decay to a plain
  // pointer.
  for (auto& c : s->index_colors) TerminateText(c);
  for (auto& c : s->image_colors) TerminateText(c);
  TerminateText(s->encoding);
  TerminateText(s->image_alt);
  TerminateText(s->thumbnail_alt);
  for (auto& f : s->font_faces) TerminateText(f);
  TerminateText(s->slide_show.page_file);
  TerminateText(s->slide_show.play_text);
  TerminateText(s->slide_show.pause_text);
  TerminateText(s->home_page);
  for (auto& f : s->folder_names) TerminateText(f);
  TerminateText(s->page_extension);
}

}  // namespace tamo
