// The tag menus on the offscreen platform: every entry of every menu puts exactly its text into
// a text field at the caret as one undoable edit, the menus have the entries, separators,
// submenus and identifiers of their tables, and the real popup opens at the button and inserts
// what is chosen.
#include "editors/templates/tag_menu.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <functional>
#include <memory>

#include "editors/templates/rules/tag_menu_table.h"
#include "tests/ui/screenshot.h"
#include "ui/tbutton.h"

namespace tamo {
namespace {

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

// The three kinds of text field a tag goes into, behind one face.
struct Field {
  const char* name;
  std::function<QWidget*()> make;
  std::function<void(QWidget*, const QString&, int, int)> set;  // text, selection start, end
  std::function<QString(QWidget*)> text;
  std::function<void(QWidget*)> undo;
};

template <class Edit>
Field TextDocumentField(const char* name) {
  return {name, [] { return new Edit; },
          [](QWidget* w, const QString& t, int from, int to) {
            auto* e = static_cast<Edit*>(w);
            e->setPlainText(t);
            QTextCursor c = e->textCursor();
            c.setPosition(from);
            c.setPosition(to, QTextCursor::KeepAnchor);
            e->setTextCursor(c);
          },
          [](QWidget* w) { return static_cast<Edit*>(w)->toPlainText(); },
          [](QWidget* w) { static_cast<Edit*>(w)->undo(); }};
}

std::vector<Field> Fields() {
  return {{"line", [] { return new QLineEdit; },
           [](QWidget* w, const QString& t, int from, int to) {
             auto* e = static_cast<QLineEdit*>(w);
             e->setText(t);
             e->setSelection(from, to - from);
           },
           [](QWidget* w) { return static_cast<QLineEdit*>(w)->text(); },
           [](QWidget* w) { static_cast<QLineEdit*>(w)->undo(); }},
          TextDocumentField<QPlainTextEdit>("plain"),
          TextDocumentField<QTextEdit>("rich")};
}

struct Menu {
  const char* name;
  std::span<const TagMenuEntry> table;
  int size;
  int insertable;  // entries that insert a tag, the 32 of the submenus included
};

// Every (identifier, text) a built menu offers, submenus included.
std::vector<std::pair<int, QString>> Insertable(QMenu* menu) {
  std::vector<std::pair<int, QString>> out;
  for (QAction* a : menu->actions()) {
    if (a->menu()) {
      for (const auto& sub : Insertable(a->menu())) out.push_back(sub);
    } else if (!a->isSeparator()) {
      out.emplace_back(TagMenuItemId(a), a->text());
    }
  }
  return out;
}

// Runs `steps` on the popup menu once one is open (from the event loop of the exec that
// follows), and closes whatever is still open afterwards.
void WhenPopup(std::function<void(QMenu*)> steps) {
  auto* timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, steps] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || !menu->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    steps(menu);
    while (QWidget* open = QApplication::activePopupWidget()) open->close();
  });
  timer->start(5);
}

}  // namespace

class TagMenuTest : public QObject {
  Q_OBJECT

 private slots:
  void menusFollowTheirTables() {
    const Menu menus[] = {{"text", TextTemplateMenu(), 18, 44},
                          {"page", PageTemplateMenu(), 21, 46},
                          {"thumbnail", ThumbnailTemplateMenu(), 25, 50}};
    for (const Menu& m : menus) {
      QCOMPARE(static_cast<int>(m.table.size()), m.size);
      std::unique_ptr<QMenu> menu(BuildTagMenu(m.table, nullptr));
      const QList<QAction*> actions = menu->actions();
      QCOMPARE(actions.size(), m.size);
      for (int i = 0; i < m.size; ++i) {
        const TagMenuEntry& e = m.table[static_cast<size_t>(i)];
        QAction* a = actions[i];
        QCOMPARE(a->isSeparator(), IsSeparator(e));
        if (IsExifSubmenu(e) || IsIptcSubmenu(e)) {
          QVERIFY(a->menu());
          QCOMPARE(a->text(), IsExifSubmenu(e) ? QString("Exif Tags") : QString("IPTC Tags"));
          QCOMPARE(a->menu()->actions().size(), 16);
        } else if (!IsSeparator(e)) {
          QCOMPARE(a->text(), Q(e.label));
          QCOMPARE(TagMenuItemId(a), i + 1);
        }
      }
      // Both submenus close every menu, after a separator.
      QVERIFY(actions[m.size - 3]->isSeparator());
    }
    // The page menu's index page numbers follow the second separator, and the thumbnail
    // menu's own tags the separator after "Gallery Title".
    QCOMPARE(Q(PageTemplateMenu()[6].label), QString("Total number of index pages"));
    QCOMPARE(Q(PageTemplateMenu()[7].text), QString(" %tamoIndexCur% "));
    QVERIFY(IsSeparator(PageTemplateMenu()[8]));
    QCOMPARE(Q(ThumbnailTemplateMenu()[16].text), QString(" %tamoThumbLink% "));
    QCOMPARE(Q(ThumbnailTemplateMenu()[21].text), QString(" %tamoThumbTitle% "));
    QVERIFY(IsSeparator(ThumbnailTemplateMenu()[22]));
    // Identifiers of the submenus; separators and submenus insert nothing.
    QCOMPARE(Q(TagMenuText(TextTemplateMenu(), 300)), QString(" %exifCameraMake% "));
    QCOMPARE(Q(TagMenuText(TextTemplateMenu(), 315)), QString(" %exifIsoEquivalent% "));
    QCOMPARE(Q(TagMenuText(TextTemplateMenu(), 601)), QString("%iptcBylineTitle%"));
    QCOMPARE(Q(TagMenuText(TextTemplateMenu(), 615)), QString(" %iptcCopyrightNotice% "));
    for (int id : {0, 3, 17, 18, 19, 316, 616})
      QVERIFY(TagMenuText(TextTemplateMenu(), id).empty());
  }

  void everyEntryInsertsItsTextAtTheCaretAndUndoRemovesIt() {
    const Menu menus[] = {{"text", TextTemplateMenu(), 18, 44},
                          {"page", PageTemplateMenu(), 21, 46},
                          {"thumbnail", ThumbnailTemplateMenu(), 25, 50}};
    for (const Field& f : Fields()) {
      std::unique_ptr<QWidget> field(f.make());
      for (const Menu& m : menus) {
        std::unique_ptr<QMenu> menu(BuildTagMenu(m.table, nullptr));
        const auto entries = Insertable(menu.get());
        QCOMPARE(static_cast<int>(entries.size()), m.insertable);
        for (const auto& [id, label] : entries) {
          const QString what = QString("%1 %2 %3").arg(f.name, m.name, label);
          const QString tag = Q(TagMenuText(m.table, id));
          QVERIFY2(tag.startsWith('%') || tag.startsWith(' '), qPrintable(what));
          // At the caret.
          f.set(field.get(), "ab", 1, 1);
          QVERIFY(InsertTagText(field.get(), tag));
          QVERIFY2(f.text(field.get()) == "a" + tag + "b", qPrintable(what));
          f.undo(field.get());
          QVERIFY2(f.text(field.get()) == "ab", qPrintable(what));
          // In place of the selection, undone in one step.
          f.set(field.get(), "x-sel-y", 2, 5);
          QVERIFY(InsertTagText(field.get(), tag));
          QVERIFY2(f.text(field.get()) == "x-" + tag + "-y", qPrintable(what));
          f.undo(field.get());
          QVERIFY2(f.text(field.get()) == "x-sel-y", qPrintable(what));
        }
      }
      // A line field at its length limit takes no cut tag; one that fits goes in whole.
      if (auto* line = qobject_cast<QLineEdit*>(field.get())) {
        line->setMaxLength(20);
        f.set(line, "0123456789", 10, 10);
        QVERIFY(!InsertTagText(line, " %tamoImageNameNoExt% "));
        QCOMPARE(line->text(), QString("0123456789"));
        f.set(line, "0123456789", 0, 10);
        QVERIFY(InsertTagText(line, " %tamoImageName% "));
        QCOMPARE(line->text(), QString(" %tamoImageName% "));
        line->setMaxLength(32767);
      }
      // A read-only field takes nothing.
      f.set(field.get(), "ab", 1, 1);
      field->setProperty("readOnly", true);
      QVERIFY(!InsertTagText(field.get(), " %tamoCurImage% "));
      QCOMPARE(f.text(field.get()), QString("ab"));
    }
  }

  void thePopupOpensAtTheButtonAndInsertsTheChoice() {
    QWidget window;
    window.resize(360, 220);
    auto* button = new TButton("Insert Tag", 0, ButtonKind::kPush, &window);
    button->move(20, 30);
    auto* edit = new QPlainTextEdit(&window);
    edit->setGeometry(20, 70, 320, 120);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    std::unique_ptr<QMenu> menu(BuildTagMenu(TextTemplateMenu(), &window));

    edit->setPlainText("<b></b>");
    QTextCursor c = edit->textCursor();
    c.setPosition(3);
    edit->setTextCursor(c);
    QPoint shown;
    WhenPopup([&](QMenu* popup) {
      shown = popup->pos();
      // Into "IPTC Tags", then "Byline Title".
      QAction* iptc = popup->actions().back();
      popup->setActiveAction(iptc);
      QTest::keyClick(popup, Qt::Key_Right);
      QTRY_VERIFY(iptc->menu()->isVisible());
      QMenu* sub = iptc->menu();
      sub->setActiveAction(sub->actions()[1]);
      // The popups are windows of their own: paint them with the window into one picture.
      const QRect frame(window.mapToGlobal(QPoint(0, 0)), window.size());
      const QRect all = frame.united(popup->geometry()).united(sub->geometry());
      const qreal dpr = window.devicePixelRatioF();
      QPixmap both(all.size() * dpr);
      both.setDevicePixelRatio(dpr);
      both.fill(Qt::white);
      {
        QPainter p(&both);
        p.drawPixmap(frame.topLeft() - all.topLeft(), window.grab());
        p.drawPixmap(popup->pos() - all.topLeft(), popup->grab());
        p.drawPixmap(sub->pos() - all.topLeft(), sub->grab());
      }
      QLabel shot;
      shot.setPixmap(both);
      shot.resize(both.deviceIndependentSize().toSize());
      test::SaveScreenshot(&shot, "tag_menu_iptc");
      QTest::keyClick(sub, Qt::Key_Return);
    });
    QCOMPARE(ShowTagMenu(menu.get(), TextTemplateMenu(), button, edit), 601);
    QCOMPARE(shown, button->mapToGlobal(QPoint(5, 5)));
    QCOMPARE(edit->toPlainText(), QString("<b>%iptcBylineTitle%</b>"));
    QCOMPARE(edit->textCursor().position(), 20);

    // Dismissed: nothing changes.
    WhenPopup([](QMenu* popup) { QTest::keyClick(popup, Qt::Key_Escape); });
    QCOMPARE(ShowTagMenu(menu.get(), TextTemplateMenu(), button, edit), 0);
    QCOMPARE(edit->toPlainText(), QString("<b>%iptcBylineTitle%</b>"));

    // A main entry, from the keyboard.
    WhenPopup([](QMenu* popup) {
      popup->setActiveAction(popup->actions()[4]);  // "Current image number"
      QTest::keyClick(popup, Qt::Key_Return);
    });
    QCOMPARE(ShowTagMenu(menu.get(), TextTemplateMenu(), button, edit), 5);
    QCOMPARE(edit->toPlainText(), QString("<b>%iptcBylineTitle% %tamoCurImage% </b>"));
    edit->undo();
    QCOMPARE(edit->toPlainText(), QString("<b>%iptcBylineTitle%</b>"));
  }
};

}  // namespace tamo

QTEST_MAIN(tamo::TagMenuTest)
#include "tag_menu_test.moc"
