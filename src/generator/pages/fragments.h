// Small HTML pieces the page writers put into tags: linked or plain buttons, index page file
// names, spacers, the play button, font markup and the styled text of a text template. The
// forms are fixed by the gallery format (older galleries and user templates rely on them), so
// their spacing is exactly as written here. Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>

#include "document/advanced_settings.h"
#include "generator/pages/navigation_record.h"
#include "generator/tags/tag_table.h"

namespace tamo {

// `html` unchanged when not linked (a plain button); else `html` wrapped in a link to `link`,
// or "" when `html` is empty.
std::string LinkOrPlain(std::string_view html, bool linked, std::string_view link);

// The file name of index page `page` of `count`: page 0, and every page of a one-page gallery,
// use `main_index` itself; page p >= 1 inserts p before its extension (index1.htm, ...).
std::string IndexPageFile(int page, int count, std::string_view main_index);

// A placeholder of a button's size: the spacer image from `folder` (empty: the page's own
// folder), or in text-only mode one "&nbsp;" more than the button text is long ("" for none).
std::string Spacer(std::string_view folder, int width, int height, bool text_only,
                   std::string_view button_html);

enum class PlaySource { kPlayImage = 0, kPauseImage = 1, kGiven = 2 };

// The play button linking to "%tamoNavLink%" (SubstituteNavLink puts the link in). With
// `play_and_pause_label` the label is "play/pause"; frames add target="ImageFrame".
std::string PlayButton(const NavigationRecord& record, bool play_and_pause_label, PlaySource source,
                       std::string_view given_source, bool in_frames);

// The look of a text template: HTML font size text ("" none), "#RRGGBB" colour, bold, italic.
struct TextStyle {
  std::string_view size;
  std::string_view color;
  bool bold = false;
  bool italic = false;
};

// The style of a stored text template.
TextStyle StyleOf(const TextTemplate& text_template);

// `text` in a font element of the style and face (an empty face or size leaves its spaces).
std::string FontMarkup(std::string_view text, const TextStyle& style, std::string_view face);

// The template text expanded against the base tags of `table`, wrapped in FontMarkup when the
// expansion is not empty.
std::string ExpandStyledText(std::string_view template_text, const TextStyle& style,
                             const TagTable& table, std::string_view face);

}  // namespace tamo
