// TableStrings: the HTML around the thumbnail cells of an index page, made from the table
// settings before a build. Plain value; any thread.
#pragma once

#include <optional>
#include <string>

namespace tamo {

struct AdvancedSettings;

struct TableStrings {
  std::optional<std::string> item_template;  // absent: the item template file is read per page
  std::string before_cell;
  std::string after_cell;
  std::string row_open = "<tr>\r\n";
  std::string row_close = "</tr>\r\n";
  std::string table_open;
  std::string table_close = "</tbody>\r\n</table>\r\n";
};

// The strings for these settings: the table element with its border, border colour, padding,
// spacing and background colour; all empty with "No table tags".
TableStrings MakeTableStrings(const AdvancedSettings& settings);

}  // namespace tamo
