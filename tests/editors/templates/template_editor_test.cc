// The template editor on the offscreen platform, on files of a private folder laid out as an
// installation: Save only where the file may be replaced, Save As and the path handed back,
// the "*" of the title, the questions before Reload and Exit, failed reads and writes, the Edit
// menu's enable rules, the text field's size, and the bytes of an edited Latin-1 file.
#include "editors/templates/template_editor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "editors/templates/rules/template_file_rules.h"
#include "tests/ui/screenshot.h"
#include "ui/scale.h"
#include "ui/tbutton.h"

namespace tamo {
namespace {

namespace fs = std::filesystem;

void Write(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs `steps` on the first visible top-level widget of type T named `name` (any name when
// empty) once it shows, from the event loop that is running then.
template <class T>
void When(const QString& name, std::function<void(T*)> steps) {
  auto* timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, name, steps] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* found = qobject_cast<T*>(w);
      if (!found || !found->isVisible() || (!name.isEmpty() && w->objectName() != name)) continue;
      timer->stop();
      timer->deleteLater();
      steps(found);
      return;
    }
  });
  timer->start(5);
}

// What a message box asked, once answered.
struct Asked {
  QString title;
  QString text;
  QMessageBox::StandardButtons buttons;
  int count = 0;
};

// Answers the next message box with `answer`, noting what it asked.
void Answer(QMessageBox::StandardButton answer, Asked* asked) {
  When<QMessageBox>({}, [answer, asked](QMessageBox* box) {
    asked->title = box->windowTitle();
    asked->text = box->text();
    asked->buttons = box->standardButtons();
    ++asked->count;
    box->button(answer)->click();
  });
}

// Saves `window` with the popup `menu` over it: the popup is a window of its own, which a grab
// of `window` leaves out.
void SaveWithMenu(QWidget* window, QMenu* menu, const QString& name) {
  const QRect frame(window->mapToGlobal(QPoint(0, 0)), window->size());
  const QRect all = frame.united(menu->geometry());
  const qreal dpr = window->devicePixelRatioF();
  QPixmap shot(all.size() * dpr);
  shot.setDevicePixelRatio(dpr);
  shot.fill(Qt::white);
  {
    QPainter p(&shot);
    p.drawPixmap(frame.topLeft() - all.topLeft(), window->grab());
    p.drawPixmap(menu->pos() - all.topLeft(), menu->grab());
  }
  QLabel label;
  label.setPixmap(shot);
  label.resize(shot.deviceIndependentSize().toSize());
  test::SaveScreenshot(&label, name);
}

constexpr QMessageBox::StandardButtons kYesNoCancel =
    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;

// A folder with an installation's templates folder and a folder of the user's.
struct Files {
  QTemporaryDir dir;
  std::string root() const { return dir.path().toStdString(); }
  std::string installed() const { return root() + "/share/tamo/templates"; }
  std::string default_index() const { return installed() + "/t_index.htm"; }
  std::string own(const std::string& name) const { return root() + "/mine/" + name; }
  Files() { Write(default_index(), "<html>\r\n<title>%tamoGalleryTitle%</title>\r\n</html>\r\n"); }
};

void Type(QPlainTextEdit* text, int at, const QString& what) {
  QTextCursor c = text->textCursor();
  c.setPosition(at);
  text->setTextCursor(c);
  QTest::keyClicks(text, what);
}

}  // namespace

class TemplateEditorTest : public QObject {
  Q_OBJECT

 private slots:
  void anInstallationTemplateIsSavedOnlyAsAnotherFile() {
    Files f;
    const std::string original = Read(f.default_index());
    std::string path = f.default_index();
    const std::string copy = f.own("index");  // the default extension follows
    fs::create_directories(fs::path(copy).parent_path());
    Asked asked;
    bool driven = false;
    When<TemplateEditor>("templateEditor", [&](TemplateEditor* editor) {
      QCOMPARE(editor->windowTitle(), QString("t_index.htm  "));
      QVERIFY(!editor->save_button()->isEnabled());
      QVERIFY(!editor->file_menu()->actions()[1]->isEnabled());  // "Save"
      QCOMPARE(editor->text_field()->toPlainText(),
               QString("<html>\n<title>%tamoGalleryTitle%</title>\n</html>\n"));
      Type(editor->text_field(), 6, "<!-- mine -->");
      QCOMPARE(editor->windowTitle(), QString("t_index.htm *"));
      // "Save" does nothing here.
      QVERIFY(!editor->Save());
      QCOMPARE(Read(f.default_index()), original);
      When<QFileDialog>("saveTemplateAs", [&](QFileDialog* d) {
        QCOMPARE(d->nameFilters(), (QStringList{"Html files (*.htm *.html)", "All Files (*)"}));
        QCOMPARE(d->defaultSuffix(), QString("htm"));
        d->selectFile(QString::fromStdString(copy));
        static_cast<QDialog*>(d)->accept();  // as the Save button does
      });
      editor->save_as_button()->Click();
      QCOMPARE(editor->path(), copy + ".htm");
      QCOMPARE(editor->windowTitle(), QString("index.htm  "));
      QVERIFY(editor->save_button()->isEnabled());
      // Another edit, then Exit with "Yes": saved in place this time.
      Type(editor->text_field(), 0, "<!DOCTYPE html>");
      QCOMPARE(editor->windowTitle(), QString("index.htm *"));
      Answer(QMessageBox::Yes, &asked);
      editor->file_menu()->actions()[4]->trigger();  // "Exit"
      driven = true;
    });
    QVERIFY(EditTemplate(nullptr, TemplateKind::kIndex, true, path, f.installed()));
    QVERIFY(driven);
    QCOMPARE(path, copy + ".htm");
    QCOMPARE(asked.count, 1);
    QCOMPARE(asked.text, QString(kSaveChangesText));
    QCOMPARE(asked.title, QString("Warning"));
    QCOMPARE(asked.buttons, kYesNoCancel);
    // The installation's file is untouched; the copy has the edits, with its line breaks.
    QCOMPARE(Read(f.default_index()), original);
    QCOMPARE(Read(path),
             "<!DOCTYPE html><html><!-- mine -->\r\n<title>%tamoGalleryTitle%</title>\r\n"
             "</html>\r\n");
  }

  void noAfterSaveAsKeepsTheOldPath() {
    Files f;
    const std::string start = f.own("start.htm");
    Write(start, "<p>start</p>");
    std::string path = start;
    Asked asked;
    When<TemplateEditor>("templateEditor", [&](TemplateEditor* editor) {
      editor->choose_save_file = [&](const std::string&) { return f.own("other.htm"); };
      QVERIFY(editor->save_button()->isEnabled());
      Type(editor->text_field(), 3, "new ");
      QVERIFY(editor->SaveAs());
      Type(editor->text_field(), 3, "more ");
      // Cancel keeps the editor open; No ends it.
      Answer(QMessageBox::Cancel, &asked);
      editor->Exit();
      QVERIFY(editor->isVisible());
      Answer(QMessageBox::No, &asked);
      QTest::keyClick(editor, Qt::Key_Escape);
    });
    QVERIFY(!EditTemplate(nullptr, TemplateKind::kImage, false, path, f.installed()));
    QCOMPARE(asked.count, 2);
    QCOMPARE(path, start);
    QCOMPARE(Read(f.own("other.htm")), std::string("<p>new start</p>"));
    QCOMPARE(Read(start), std::string("<p>start</p>"));
    // Without changes the editor ends normally at once, on the file it ends with.
    When<TemplateEditor>("templateEditor", [&](TemplateEditor* editor) {
      editor->choose_save_file = [&](const std::string&) { return f.own("third.htm"); };
      QVERIFY(editor->SaveAs());
      editor->close();
    });
    QVERIFY(EditTemplate(nullptr, TemplateKind::kImage, false, path, f.installed()));
    QCOMPARE(path, f.own("third.htm"));
    QCOMPARE(asked.count, 2);
  }

  void reloadAsksOnlyWhenModified() {
    Files f;
    const std::string file = f.own("item.htm");
    Write(file, "one");
    TemplateEditor editor(TemplateKind::kThumbnail, false, file, f.installed());
    editor.show();
    Write(file, "two");
    Asked asked;
    editor.Reload();  // unchanged text: at once
    QCOMPARE(editor.text_field()->toPlainText(), QString("two"));
    QCOMPARE(asked.count, 0);
    Write(file, "three");
    Type(editor.text_field(), 0, "x");
    Answer(QMessageBox::No, &asked);
    editor.Reload();
    QCOMPARE(asked.count, 1);
    QCOMPARE(asked.text, QString(kDiscardChangesText));
    QCOMPARE(asked.title, QString("Warning"));
    QCOMPARE(asked.buttons, kYesNoCancel);
    QCOMPARE(editor.text_field()->toPlainText(), QString("xtwo"));
    QVERIFY(editor.modified());
    Answer(QMessageBox::Yes, &asked);
    editor.Reload();
    QCOMPARE(editor.text_field()->toPlainText(), QString("three"));
    QVERIFY(!editor.modified());
    QCOMPARE(editor.windowTitle(), QString("item.htm  "));
    // A file gone leaves the text as it was.
    fs::remove(file);
    editor.Reload();
    QCOMPARE(editor.text_field()->toPlainText(), QString("three"));
  }

  void failedWritesAndReadsChangeNothing() {
    Files f;
    const std::string file = f.own("t.htm");
    Write(file, "abc");
    TemplateEditor editor(TemplateKind::kIndex, false, file, f.installed());
    editor.show();
    Type(editor.text_field(), 3, "d");
    // A folder where the file was: the write fails, the text stays modified.
    fs::remove(file);
    fs::create_directory(file);
    Asked asked;
    Answer(QMessageBox::Ok, &asked);
    editor.save_button()->Click();
    QCOMPARE(asked.count, 1);
    QVERIFY(asked.text.contains("t.htm"));
    QVERIFY(asked.text.contains("not been saved"));
    QVERIFY(editor.modified());
    QCOMPARE(editor.windowTitle(), QString("t.htm *"));
    // Exit with "Yes" and the write failing again: the editor stays open.
    Answer(QMessageBox::Yes, &asked);
    Answer(QMessageBox::Ok, &asked);
    editor.Exit();
    QTRY_COMPARE(asked.count, 3);
    QVERIFY(editor.isVisible());
    // Save As into the installation's templates is refused.
    editor.choose_save_file = [&](const std::string&) { return f.installed() + "/mine.htm"; };
    Answer(QMessageBox::Ok, &asked);
    QVERIFY(!editor.SaveAs());
    QVERIFY(!fs::exists(f.installed() + "/mine.htm"));
    QVERIFY(editor.modified());
    // A Load that cannot read keeps the current file and text (after the question of a
    // modified text).
    editor.choose_load_file = [&](const std::string&) { return f.own("missing.htm"); };
    Answer(QMessageBox::Yes, &asked);
    Answer(QMessageBox::Ok, &asked);
    editor.file_menu()->actions()[0]->trigger();  // "Load"
    QTRY_COMPARE(asked.count, 6);
    QVERIFY(asked.text.contains("missing.htm"));
    QCOMPARE(editor.path(), file);
    QCOMPARE(editor.text_field()->toPlainText(), QString("abcd"));
    // A Load that reads: the file becomes the current one, savable in place unless it is one
    // of the installation's.
    editor.choose_load_file = [&](const std::string&) { return f.default_index(); };
    Answer(QMessageBox::Yes, &asked);
    editor.Load();
    QCOMPARE(editor.path(), f.default_index());
    QVERIFY(!editor.save_button()->isEnabled());
    QVERIFY(!editor.modified());
    Write(f.own("b.htm"), "b");
    editor.choose_load_file = [&](const std::string&) { return f.own("b.htm"); };
    editor.Load();
    QCOMPARE(asked.count, 7);  // unmodified: no question
    QVERIFY(editor.save_button()->isEnabled());
    QCOMPARE(editor.windowTitle(), QString("b.htm  "));
    editor.done(QDialog::Accepted);
  }

  void editMenuFollowsSelectionAndClipboard() {
    Files f;
    Write(f.own("e.htm"), "hello");
    TemplateEditor editor(TemplateKind::kIndex, false, f.own("e.htm"), f.installed());
    editor.show();
    QMenu* edit = editor.edit_menu();
    const QList<QAction*> items = edit->actions();
    QCOMPARE(items.size(), 4);
    const auto open_and_read = [&] {
      edit->popup(editor.mapToGlobal(QPoint(10, 10)));
      std::vector<bool> enabled;
      for (QAction* a : items) enabled.push_back(a->isEnabled());
      edit->close();
      return enabled;
    };
    QApplication::clipboard()->clear();
    QCOMPARE(open_and_read(), (std::vector<bool>{false, false, false, false}));
    QTextCursor c = editor.text_field()->textCursor();
    c.setPosition(1);
    c.setPosition(3, QTextCursor::KeepAnchor);
    editor.text_field()->setTextCursor(c);
    QCOMPARE(open_and_read(), (std::vector<bool>{true, true, false, true}));
    items[1]->trigger();  // Copy
    QCOMPARE(QApplication::clipboard()->text(), QString("el"));
    QCOMPARE(open_and_read(), (std::vector<bool>{true, true, true, true}));
    items[3]->trigger();  // Delete
    QCOMPARE(editor.text_field()->toPlainText(), QString("hlo"));
    QVERIFY(editor.modified());
    items[2]->trigger();  // Paste
    QCOMPARE(editor.text_field()->toPlainText(), QString("hello"));
    editor.done(QDialog::Accepted);
  }

  void theTextFillsTheWindowAndTheTagMenuInserts() {
    Files f;
    // A Latin-1 file: its bytes come back as they were around the tag.
    const std::string file = f.own("latin.htm");
    Write(file, "<p>caf\xE9</p>\r\n<p>\xA0</p>");
    TemplateEditor editor(TemplateKind::kThumbnail, false, file, f.installed());
    editor.resize(700, 500);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    const double s = UiScale(&editor);
    QCOMPARE(editor.text_field()->size(),
             QSize(700 - ScaledUnits(115, s), 500 - ScaledUnits(75, s)));
    editor.resize(520, 400);
    QTRY_COMPARE(editor.text_field()->size(),
                 QSize(520 - ScaledUnits(115, s), 400 - ScaledUnits(75, s)));
    QCOMPARE(editor.text_field()->font().pixelSize(), ScaledUnits(13, s));
    QCOMPARE(editor.palette().color(QPalette::Window), QColor(200, 202, 212));
    QCOMPARE(editor.save_button()->toolTip(), QString("Save Template File"));
    QCOMPARE(editor.save_as_button()->toolTip(), QString("Save Template File As"));
    test::SaveScreenshot(&editor, "template_editor");
    // The thumbnail kind's menu, at the caret after "caf\xE9".
    QCOMPARE(editor.tag_menu()->actions().size(), 25);
    QTextCursor c = editor.text_field()->textCursor();
    c.setPosition(7);
    editor.text_field()->setTextCursor(c);
    When<QMenu>("tagMenu", [&](QMenu* menu) {
      QCOMPARE(menu->pos(), editor.insert_button()->mapToGlobal(QPoint(5, 5)));
      QAction* thumb_link = menu->actions()[16];
      QCOMPARE(thumb_link->text(), QString("Link to Image"));
      menu->setActiveAction(thumb_link);
      SaveWithMenu(&editor, menu, "template_editor_tag_menu");
      QTest::keyClick(menu, Qt::Key_Return);
    });
    editor.insert_button()->Click();
    QVERIFY(editor.modified());
    QVERIFY(editor.Save());
    QCOMPARE(Read(file), std::string("<p>caf\xE9 %tamoThumbLink% </p>\r\n<p>\xA0</p>"));
    QCOMPARE(editor.windowTitle(), QString("latin.htm  "));
    editor.done(QDialog::Accepted);

    // For people to look at: the installation's index template with its menu open.
    TemplateEditor index(TemplateKind::kIndex, true, TAMO_STAGE_DIR "/templates/t_index.htm",
                         TAMO_STAGE_DIR "/templates");
    index.resize(760, 520);
    index.show();
    QVERIFY(QTest::qWaitForWindowExposed(&index));
    QVERIFY(!index.save_button()->isEnabled());
    When<QMenu>("tagMenu", [&](QMenu* menu) {
      menu->setActiveAction(menu->actions()[6]);  // "Total number of index pages"
      SaveWithMenu(&index, menu, "template_editor_index_menu");
      QTest::keyClick(menu, Qt::Key_Escape);
    });
    index.insert_button()->Click();
    QVERIFY(!index.modified());
    index.done(QDialog::Accepted);
  }
};

}  // namespace tamo

QTEST_MAIN(tamo::TemplateEditorTest)
#include "template_editor_test.moc"
