/*
 * Builds the index page's table markup from the settings, or blanks it when table tags are turned
 * off.
 */
#include "generator/pages/table_strings.h"

#include "document/advanced_settings.h"
#include "document/fixed_text.h"

namespace tamo {

TableStrings MakeTableStrings(const AdvancedSettings& s) {
  TableStrings t;
  // Only the strings with default markup need clearing; table_open is still empty here.
  if (s.option_bits & kNoTableTags) {
    t.row_open.clear();
    t.row_close.clear();
    t.table_close.clear();
    return t;
  }
  // The tbody opened here is closed by the default table_close, so the two must change together.
  t.table_open = "<table border=\"" + std::to_string(s.table_border_width) + "\" bordercolor=\"" +
                 std::string(TextOf(s.table_border_color)) + "\" cellpadding=\"" +
                 std::to_string(s.cell_padding) + "\" cellspacing=\"" +
                 std::to_string(s.cell_spacing) + "\" bgcolor=\"" +
                 std::string(TextOf(s.table_color)) +
                 "\">\r\n<tbody align=\"center\" valign=\"middle\">";
  return t;
}

}  // namespace tamo
