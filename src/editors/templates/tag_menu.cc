/*
 * Builds Qt popup menus from the tag tables and puts the chosen tag into a text field. Each action
 * carries its item identifier as data; after the popup closes, that number is looked up in the
 * table again, so ShowTagMenu needs the same table the menu was built from.
 */
#include "editors/templates/tag_menu.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>
#include <memory>

namespace tamo {
namespace {

// The length is passed because a string_view need not end in a zero byte.
QString FromView(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

void AddEntry(QMenu* menu, const TagMenuEntry& e, int id) {
  QAction* action = menu->addAction(FromView(e.label));
  action->setData(id);
}

void AddSubmenu(QMenu* menu, std::string_view label, std::span<const TagMenuEntry> entries,
                int base) {
  QMenu* sub = menu->addMenu(FromView(label));
  sub->setObjectName(FromView(label));
  // Submenu rows count from 0, as TagMenuText expects.
  for (size_t i = 0; i < entries.size(); ++i) {
    AddEntry(sub, entries[i], base + static_cast<int>(i));
  }
}

}  // namespace

QMenu* BuildTagMenu(std::span<const TagMenuEntry> table, QWidget* parent) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(QStringLiteral("tagMenu"));
  for (size_t i = 0; i < table.size(); ++i) {
    const TagMenuEntry& e = table[i];
    if (IsSeparator(e)) {
      menu->addSeparator();
    } else if (IsExifSubmenu(e)) {
      AddSubmenu(menu, kExifSubmenuLabel, ExifTagsMenu(), kExifItemBase);
    } else if (IsIptcSubmenu(e)) {
      AddSubmenu(menu, kIptcSubmenuLabel, IptcTagsMenu(), kIptcItemBase);
    } else {
      // The position includes separators and markers, matching TagMenuText, which reads row id -
      // 1.
      AddEntry(menu, e, static_cast<int>(i) + 1);
    }
  }
  return menu;
}

int TagMenuItemId(const QAction* action) {
  // 0 is free to mean no choice because main entries start at 1.
  if (action == nullptr || action->menu() != nullptr || action->isSeparator()) return 0;
  return action->data().toInt();
}

int ShowTagMenu(QMenu* menu, std::span<const TagMenuEntry> table, QWidget* anchor,
                QWidget* target) {
  if (menu == nullptr || anchor == nullptr) return 0;
  // exec blocks until the popup closes and returns null when it is dismissed, which becomes 0 and
  // then an empty text.
  const int id = TagMenuItemId(menu->exec(anchor->mapToGlobal(QPoint(5, 5))));
  const std::string_view text = TagMenuText(table, id);
  if (text.empty()) return 0;
  InsertTagText(target, FromView(text));
  return id;
}

void ShowTextTemplateTagMenu(QWidget* edit, QWidget* anchor) {
  // Without a parent the menu belongs to this pointer and is freed on return.
  const std::unique_ptr<QMenu> menu(BuildTagMenu(TextTemplateMenu(), nullptr));
  ShowTagMenu(menu.get(), TextTemplateMenu(), anchor, edit);
}

bool InsertTagText(QWidget* target, const QString& text) {
  if (auto* line = qobject_cast<QLineEdit*>(target)) {
    if (line->isReadOnly()) return false;
    // The field would cut the tag at its length limit: a tag goes in whole or not at all.
    if (line->text().size() - line->selectedText().size() + text.size() > line->maxLength()) {
      // The selection is subtracted because it gets replaced: 95 characters with 10 selected plus
      // a 16-character tag make 101, too many for a limit of 100.
      return false;
    }
    line->insert(text);
    line->setFocus();
    return true;
  }
  QTextCursor cursor;
  if (auto* plain = qobject_cast<QPlainTextEdit*>(target)) {
    if (plain->isReadOnly()) return false;
    cursor = plain->textCursor();
    // The block makes removing the selection and inserting one undo step.
    cursor.beginEditBlock();
    cursor.insertText(text);
    cursor.endEditBlock();
    // textCursor returned a copy, so the field's own caret moves only when it is set back.
    plain->setTextCursor(cursor);
    plain->setFocus();
    return true;
  }
  if (auto* rich = qobject_cast<QTextEdit*>(target)) {
    if (rich->isReadOnly()) return false;
    cursor = rich->textCursor();
    cursor.beginEditBlock();
    cursor.insertText(text);
    cursor.endEditBlock();
    rich->setTextCursor(cursor);
    rich->setFocus();
    return true;
  }
  // A null target also ends here, since qobject_cast passes null through.
  return false;
}

}  // namespace tamo
