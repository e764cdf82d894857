// The tag insertion menus: for each kind of template the entries a user can pick to put a tag
// into the text, with the "Exif Tags" and "IPTC Tags" submenus they share. Each entry is a
// label and the text it inserts; a few marker entries stand for a separator or a submenu.
// Constant tables; any thread.
#pragma once

#include <span>
#include <string_view>

namespace tamo {

struct TagMenuEntry {
  std::string_view label;
  std::string_view text;
};

// Marker texts of an entry (label and text alike): a separator, the EXIF and the IPTC submenu.
inline constexpr std::string_view kTagMenuSeparator = "Z";
inline constexpr std::string_view kTagMenuExif = "E";
inline constexpr std::string_view kTagMenuIptc = "X";

inline constexpr std::string_view kExifSubmenuLabel = "Exif Tags";
inline constexpr std::string_view kIptcSubmenuLabel = "IPTC Tags";

// Item identifiers of a built menu: main entries 1 … count, submenu entries from these bases.
inline constexpr int kExifItemBase = 300;
inline constexpr int kIptcItemBase = 600;

bool IsSeparator(const TagMenuEntry& e);
bool IsExifSubmenu(const TagMenuEntry& e);
bool IsIptcSubmenu(const TagMenuEntry& e);

// The template kinds of the template editor.
enum class TemplateKind : int { kIndex = 0, kImage = 1, kThumbnail = 2 };

// "Insert Tag" of the text templates (captions, titles, alt texts): 18 entries.
std::span<const TagMenuEntry> TextTemplateMenu();
// The index and image page templates: 21 entries.
std::span<const TagMenuEntry> PageTemplateMenu();
// The thumbnail cell template: 25 entries.
std::span<const TagMenuEntry> ThumbnailTemplateMenu();
// The two submenus, 16 entries each.
std::span<const TagMenuEntry> ExifTagsMenu();
std::span<const TagMenuEntry> IptcTagsMenu();

// The menu of the template editor for `kind`.
std::span<const TagMenuEntry> TemplateMenu(TemplateKind kind);

// The text an item identifier of a menu built from `table` inserts; empty for an identifier
// that names no insertable entry.
std::string_view TagMenuText(std::span<const TagMenuEntry> table, int item_id);

}  // namespace tamo
