/*
 * Assembles the small HTML strings that the index and image page writers store in tags. The
 * functions keep no state and insert links, labels and text as given, so any encoding has to be
 * done by the caller. PlayButton leaves %tamoNavLink% where the address belongs, and its callers
 * pass the result through SubstituteNavLink before storing it. Titles and captions go through
 * StyleOf and ExpandStyledText, which expands the tags first and then hands the text to
 * FontMarkup.
 */
#include "generator/pages/fragments.h"

#include "document/fixed_text.h"
#include "generator/tags/expand.h"
#include "platform/paths.h"

namespace tamo {

std::string LinkOrPlain(std::string_view html, bool linked, std::string_view link) {
  if (!linked) return std::string(html);
  // Without this an empty button would still leave a link element with nothing in it.
  if (html.empty()) return {};
  std::string out = "<a href=\"";
  out.append(link).append("\">").append(html).append("</a>");
  return out;
}

std::string IndexPageFile(int page, int count, std::string_view main_index) {
  if (page == 0 || count == 1) return std::string(main_index);
  std::string_view ext = ExtensionOf(main_index);
  // The extension is cut off by its length and put back after the number, so page 2 of "index.htm"
  // becomes "index2.htm".
  std::string name(main_index.substr(0, main_index.size() - ext.size()));
  name += std::to_string(page);
  name.append(ext);
  return name;
}

std::string Spacer(std::string_view folder, int width, int height, bool text_only,
                   std::string_view button_html) {
  if (text_only) {
    if (button_html.empty()) return {};
    std::string out;
    // The bound includes size(), which gives the one extra: "Next" yields five. The length is in
    // bytes, so a letter of two UTF-8 bytes counts twice.
    for (size_t i = 0; i <= button_html.size(); ++i) out += "&nbsp;";
    return out;
  }
  std::string out = "<img src=\"";
  if (!folder.empty()) out.append(folder).append("/");
  out += "empty.gif\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
         "\" alt=\"\" border=\"0\">";
  return out;
}

std::string PlayButton(const NavigationRecord& record, bool play_and_pause_label, PlaySource source,
                       std::string_view given_source, bool in_frames) {
  std::string label = record.play_label;
  if (play_and_pause_label) label += "/" + record.pause_label;
  std::string_view target = in_frames ? "target=\"ImageFrame\"" : "";
  std::string out = "<a href=\"%tamoNavLink%\" ";
  out.append(target).append(">");
  if (record.text_only) {
    out += label + "</a>";
    return out;
  }
  std::string_view src = source == PlaySource::kPlayImage    ? record.play_image
                         : source == PlaySource::kPauseImage ? record.pause_image
                                                             : given_source;
  out += "<img src=\"";
  out.append(src);
  out += "\" width=\"" + std::to_string(record.width[kPlayButtonSlot]) + "\" height=\"" +
         std::to_string(record.height[kPlayButtonSlot]) + "\" alt=\"" + label +
         "\" name=\"PP\" border=\"0\"></a>";
  return out;
}

TextStyle StyleOf(const TextTemplate& t) {
  return TextStyle{TextOf(t.font_size), TextOf(t.color), t.bold != 0, t.italic != 0};
}

std::string FontMarkup(std::string_view text, const TextStyle& style, std::string_view face) {
  std::string out = "<font ";
  if (!face.empty()) out.append("face=\"").append(face).append("\"");
  out.append(" color=\"").append(style.color).append("\" ");
  if (!style.size.empty()) out.append("size=\"").append(style.size).append("\"");
  out += ">";
  if (style.bold) out += "<b>";
  if (style.italic) out += "<i>";
  out.append(text);
  if (style.italic) out += "</i>";
  if (style.bold) out += "</b>";
  out += "</font>";
  return out;
}

std::string ExpandStyledText(std::string_view template_text, const TextStyle& style,
                             const TagTable& table, std::string_view face) {
  // Emptiness is tested after the expansion, so a template made up only of tags without a value
  // for this picture gives "" and no empty font element.
  std::string text = ExpandTags(template_text, table, kBaseTagCount);
  if (text.empty()) return text;
  return FontMarkup(text, style, face);
}

}  // namespace tamo
