// The tag insertion menus as popup menus: built from a table of the tag menu rules, shown at a
// button, and the chosen tag put into a text field at its caret (replacing the selection) as
// one step the field can undo. For the user interface thread.
#pragma once

#include <QString>
#include <span>

#include "editors/templates/rules/tag_menu_table.h"

class QAction;
class QMenu;
class QWidget;

namespace tamo {

// A popup menu of `table` owned by `parent`: each insertable entry an action whose data is its
// item identifier (1 … count by position; "Exif Tags" entries 300 + i, "IPTC Tags" 600 + i),
// separators and the two submenus where the table places them.
QMenu* BuildTagMenu(std::span<const TagMenuEntry> table, QWidget* parent);

// The item identifier of an action of a built tag menu (0 for anything else).
int TagMenuItemId(const QAction* action);

// Shows `menu` at 5 pixels right of and below `anchor`'s top-left corner and waits for a
// choice; the chosen entry's text goes into `target` (a QLineEdit, QPlainTextEdit or
// QTextEdit) at its caret. Returns the identifier chosen, or 0 when the menu was dismissed.
int ShowTagMenu(QMenu* menu, std::span<const TagMenuEntry> table, QWidget* anchor, QWidget* target);

// "Insert Tag" of a text template field: the 18-entry text template menu at `anchor`, the
// chosen tag into `edit`.
void ShowTextTemplateTagMenu(QWidget* edit, QWidget* anchor);

// Puts `text` into `target` in place of its selection (at the caret when nothing is selected)
// as one undoable edit and gives it the focus. False for a widget that is no text field or is
// read-only, and for a line field whose length limit the tag would pass (it is left as it was).
bool InsertTagText(QWidget* target, const QString& text);

}  // namespace tamo
