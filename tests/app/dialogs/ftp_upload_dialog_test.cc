// The FTP upload dialog against a real FTP server on 127.0.0.1, driven by clicks: uploads,
// overwrite questions, failed files, Cancel during a run, and what OK stores.
#include "app/dialogs/ftp_upload_dialog.h"

#include <signal.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>

#include "app/dialogs/ftp_errors_window.h"
#include "app/dialogs/upload_job_keeper.h"
#include "dialog_fixture.h"
#include "document/storage/document_file.h"
#include "publish/password_store.h"
#include "tests/ftp/ftp_test_server.h"
#include "tests/ui/screenshot.h"
#include "ui/tbutton.h"

namespace fs = std::filesystem;

namespace tamo {
namespace {

// The document's FTP settings for the test server, as a user would have typed them.
void PointAt(GalleryDocument& doc, const test::FtpTestServer& server, const char* typed_server,
             const char* remote) {
  FtpSettings& s = doc.ftp();
  QVERIFY(SetFieldText(s.server, typed_server).ok());
  QVERIFY(SetFieldText(s.remote_directory, remote).ok());
  QVERIFY(SetFieldText(s.user_name, test::FtpTestServer::kUser).ok());
  QVERIFY(SetScrambledPassword(s, test::FtpTestServer::kPassword).ok());
  s.port = server.port();
  s.flags = kFtpPassive;
}

FtpUploadDialog* Dialog() { return test::WaitFor<FtpUploadDialog>("ftpUpload"); }

QString StatusLine(FtpUploadDialog* d) { return d->findChild<QLabel*>("status")->text(); }

void Click(QWidget* parent, const char* name) {
  TButton* b = parent->findChild<TButton*>(name);
  QVERIFY2(b && b->isVisible() && b->isEnabled(), name);
  QTest::mouseClick(b, Qt::LeftButton);
}

}  // namespace

class FtpUploadDialogTest : public QObject {
  Q_OBJECT

 private slots:
  // A server typed as " ftp://127.0.0.1/ " connects to 127.0.0.1; the gallery arrives byte for
  // byte, subfolder included; OK stores the normalised name.
  void UploadSendsTheGalleryAndOkStoresTheNormalisedServer() {
    test::FtpTestServer server;
    QVERIFY(server.started());
    test::DialogFixture f;
    QVERIFY(f.ok());
    const fs::path out = f.Path("out");
    test::WriteFile(out / "index.htm", 3000, 1);
    test::WriteFile(out / "images" / "lake.jpg", 5 * 1024, 2);
    PointAt(f.doc(), server, "  ftp://127.0.0.1/  ", "/www/gallery/");

    UploadJobKeeper keeper;
    bool driven = false;
    test::WhenShown([&] {
      FtpUploadDialog* d = Dialog();
      QVERIFY(d);
      QCOMPARE(d->findChild<QLineEdit*>("server")->text(), QString("127.0.0.1"));
      QCOMPARE(d->findChild<QLineEdit*>("remoteDirectory")->text(), QString("www/gallery"));
      QSignalSpy finished(d, &FtpUploadDialog::uploadFinished);
      Click(d, "upload");
      QVERIFY(finished.wait(30000));
      QCOMPARE(finished.at(0).at(0).toInt(), 0);
      QCOMPARE(StatusLine(d), QString("Files have been uploaded"));
      QVERIFY(d->findChild<TButton*>("upload")->isVisible());
      QVERIFY(!d->findChild<TButton*>("abort")->isVisible());
      QVERIFY(!d->errors_window()->isVisible());
      test::SaveScreenshot(d, "ftp_upload_done");
      Click(d, "ok");
      driven = true;
    });
    ShowFtpUploadDialog(nullptr, {out.string(), {"images"}}, f.doc(), keeper);
    QVERIFY(driven);
    const fs::path remote = server.home() / "www" / "gallery";
    QCOMPARE(test::ReadFile(remote / "index.htm"), test::ReadFile(out / "index.htm"));
    QCOMPARE(test::ReadFile(remote / "images" / "lake.jpg"),
             test::ReadFile(out / "images" / "lake.jpg"));
    QCOMPARE(QString::fromUtf8(FieldText(f.doc().ftp().server)), QString("127.0.0.1"));
    QCOMPARE(QString::fromUtf8(FieldText(f.doc().ftp().remote_directory)), QString("www/gallery"));
    QCOMPARE(UnscrambledPassword(f.doc().ftp()), std::string(test::FtpTestServer::kPassword));
    QVERIFY(f.doc().workspace().flags().workspace_modified);
  }

  // Yes to All overwrites this run's conflicts and leaves "Overwrite existing files" ticked,
  // so the next run asks nothing; Cancel then keeps the workspace's settings as they were.
  void YesToAllTicksOverwriteForTheNextRun() {
    test::FtpTestServer server;
    QVERIFY(server.started());
    test::DialogFixture f;
    QVERIFY(f.ok());
    const fs::path out = f.Path("out");
    for (const char* name : {"a.htm", "b.htm", "c.htm"}) test::WriteFile(out / name, 1500, 3);
    // Old copies on the server, one of them in other letter case.
    test::WriteFile(server.home() / "A.HTM", 10, 9);
    test::WriteFile(server.home() / "b.htm", 10, 9);
    PointAt(f.doc(), server, "127.0.0.1", "");

    UploadJobKeeper keeper;
    int questions = 0;
    bool driven = false;
    test::WhenShown([&] {
      FtpUploadDialog* d = Dialog();
      QVERIFY(d);
      QSignalSpy finished(d, &FtpUploadDialog::uploadFinished);
      test::OnWindow("ftpOverwrite", [&](QWidget* question) {
        ++questions;
        QCOMPARE(question->windowTitle(), QString("Overwrite file"));
        QCOMPARE(question->findChild<QLabel*>("name")->text(), QString("a.htm"));
        test::SaveScreenshot(question, "ftp_overwrite_question");
        // Only the buttons answer.
        QTest::keyClick(question, Qt::Key_Escape);
        QVERIFY(question->isVisible());
        Click(question, "yesToAll");
      });
      Click(d, "upload");
      QVERIFY(finished.wait(30000));
      QCOMPARE(finished.at(0).at(0).toInt(), 0);
      QCOMPARE(questions, 1);
      QVERIFY(d->findChild<QCheckBox*>("overwrite")->isChecked());

      test::WriteFile(out / "c.htm", 2000, 4);
      Click(d, "upload");
      QVERIFY(finished.wait(30000));
      QCOMPARE(finished.at(1).at(0).toInt(), 0);
      QCOMPARE(questions, 1);
      Click(d, "cancel");
      driven = true;
    });
    ShowFtpUploadDialog(nullptr, {out.string(), {}}, f.doc(), keeper);
    QVERIFY(driven);
    for (const char* name : {"a.htm", "b.htm", "c.htm"}) {
      QCOMPARE(test::ReadFile(server.home() / name), test::ReadFile(out / name));
    }
    QVERIFY(!(f.doc().ftp().flags & kFtpOverwriteExisting));
    QVERIFY(!f.doc().workspace().flags().workspace_modified);
  }

  // A run that ends well but could not send a file lists it in "FTP Upload Errors"; a run
  // that ends with another result (here a role subfolder that was never made) does not.
  void FailedFilesOpenTheErrorsWindowOnlyAfterASuccess() {
    struct Case {
      std::vector<std::string> subfolders;
      int result;
      const char* status;
      bool window;
    } cases[] = {{{}, 0, "Files have been uploaded", true},
                 {{"missing"}, 513, "No files found to transfer", false}};
    for (const Case& c : cases) {
      test::FtpTestServer server;
      QVERIFY(server.started());
      test::DialogFixture f;
      QVERIFY(f.ok());
      const fs::path out = f.Path("out");
      test::WriteFile(out / "good.htm", 100, 1);
      test::WriteFile(out / "bad\r\nname.htm", 100, 2);
      PointAt(f.doc(), server, "127.0.0.1", "web");

      UploadJobKeeper keeper;
      bool driven = false;
      test::WhenShown([&] {
        FtpUploadDialog* d = Dialog();
        QVERIFY(d);
        QSignalSpy finished(d, &FtpUploadDialog::uploadFinished);
        Click(d, "upload");
        QVERIFY(finished.wait(30000));
        QCOMPARE(finished.at(0).at(0).toInt(), c.result);
        QCOMPARE(StatusLine(d), QString(c.status));
        FtpErrorsWindow* errors = d->errors_window();
        QCOMPARE(errors->isVisible(), c.window);
        if (c.window) {
          QCOMPARE(errors->windowTitle(), QString("FTP Upload Errors"));
          QVERIFY(errors->list().startsWith("bad"));
          QVERIFY(errors->list().endsWith("name.htm"));
          QVERIFY(!errors->list().contains("good.htm"));
          test::SaveScreenshot(errors, "ftp_upload_errors");
          Click(errors, "close");
          QVERIFY(!errors->isVisible());
        }
        Click(d, "cancel");
        driven = true;
      });
      ShowFtpUploadDialog(nullptr, {out.string(), c.subfolders}, f.doc(), keeper);
      QVERIFY(driven);
      QCOMPARE(test::ReadFile(server.home() / "web" / "good.htm"),
               test::ReadFile(out / "good.htm"));
    }
  }

  // Cancel while the server has stopped answering mid-file: the dialog counts down and is gone
  // within the two-second grace, nothing is stored, and the worker is left to end on its own.
  void CancelDuringAnUploadClosesWithinTwoSeconds() {
    test::FtpTestServer server({"--throttle", "50000"});
    QVERIFY(server.started());
    test::DialogFixture f;
    QVERIFY(f.ok());
    const fs::path out = f.Path("out");
    for (int i = 0; i < 4; ++i) {
      test::WriteFile(out / ("page" + std::to_string(i) + ".htm"), 400'000, i);
    }
    PointAt(f.doc(), server, "127.0.0.1", "");

    UploadJobKeeper keeper;
    qint64 took = -1;
    test::WhenShown([&] {
      FtpUploadDialog* d = Dialog();
      QVERIFY(d);
      Click(d, "upload");
      QLabel* kilobytes = d->findChild<QLabel*>("kilobytes");
      QTRY_VERIFY_WITH_TIMEOUT(!kilobytes->text().isEmpty(), 20000);
      QVERIFY(StatusLine(d).startsWith("Transfering file: page0.htm, 390 K"));
      test::SaveScreenshot(d, "ftp_upload_running");
      server.Signal(SIGSTOP);
      QElapsedTimer clock;
      clock.start();
      Click(d, "cancel");
      QTRY_VERIFY_WITH_TIMEOUT(StatusLine(d).startsWith("Aborting... 1."), 1500);
      // The dialog ends itself; nothing here closes it.
      QTRY_VERIFY_WITH_TIMEOUT(!d->isVisible(), 4000);
      took = clock.elapsed();
    });
    ShowFtpUploadDialog(nullptr, {out.string(), {}}, f.doc(), keeper);
    server.Signal(SIGCONT);
    QVERIFY2(took >= 0, "the dialog did not end by itself");
    QVERIFY2(took < 2600, qPrintable(QString::number(took)));
    QVERIFY(!f.doc().workspace().flags().workspace_modified);
    // The worker notices the abort once the server answers again.
    QTRY_COMPARE_WITH_TIMEOUT(keeper.size(), size_t{0}, 30000);
  }

  // Abort ends the run with its own text; the dialog stays, shows no errors window, and can
  // start again.
  void AbortEndsTheRunAndTheDialogStays() {
    test::FtpTestServer server({"--throttle", "50000"});
    QVERIFY(server.started());
    test::DialogFixture f;
    QVERIFY(f.ok());
    const fs::path out = f.Path("out");
    for (int i = 0; i < 4; ++i) {
      test::WriteFile(out / ("page" + std::to_string(i) + ".htm"), 400'000, i);
    }
    PointAt(f.doc(), server, "127.0.0.1", "");
    UploadJobKeeper keeper;
    bool driven = false;
    test::WhenShown([&] {
      FtpUploadDialog* d = Dialog();
      QVERIFY(d);
      QSignalSpy finished(d, &FtpUploadDialog::uploadFinished);
      Click(d, "upload");
      QVERIFY(!d->findChild<TButton*>("ok")->isEnabled());
      QVERIFY(!d->findChild<QCheckBox*>("overwrite")->isEnabled());
      QTRY_VERIFY_WITH_TIMEOUT(!d->findChild<QLabel*>("kilobytes")->text().isEmpty(), 20000);
      Click(d, "abort");
      QCOMPARE(StatusLine(d), QString("Aborting..."));
      QVERIFY(finished.wait(30000));
      QCOMPARE(finished.at(0).at(0).toInt(), 1);
      QCOMPARE(StatusLine(d), QString("The upload has been canceled by user"));
      QCOMPARE(d->findChild<QProgressBar*>("progress")->value(), 0);
      QVERIFY(d->isVisible());
      QVERIFY(!d->errors_window()->isVisible());
      QVERIFY(d->findChild<TButton*>("ok")->isEnabled());
      QVERIFY(d->findChild<TButton*>("upload")->isVisible());
      Click(d, "cancel");
      driven = true;
    });
    ShowFtpUploadDialog(nullptr, {out.string(), {}}, f.doc(), keeper);
    QVERIFY(driven);
    QVERIFY(!fs::exists(server.home() / "page3.htm"));
  }

  // "Remember password" keeps the password in the desktop secret store and nowhere in the
  // saved workspace. Runs inside a private keyring (see the test list); skipped elsewhere.
  void RememberedPasswordGoesToTheSecretStoreOnly() {
    if (qgetenv("TAMO_KEYRING_TEST") != "1") QSKIP("needs the private keyring run");
    if (!LookupFtpPassword("ftp.example.org", "nobody").ok()) QSKIP("no secret store here");
    test::DialogFixture f;
    QVERIFY(f.ok());
    QVERIFY(SetFieldText(f.doc().ftp().server, "ftp.example.org").ok());
    QVERIFY(SetFieldText(f.doc().ftp().user_name, "walker").ok());
    const std::string typed = "Typed-pw-8812";
    UploadJobKeeper keeper;
    test::WhenShown([&] {
      FtpUploadDialog* d = Dialog();
      QVERIFY(d);
      QTest::keyClicks(d->findChild<QLineEdit*>("password"), QString::fromStdString(typed));
      QTest::mouseClick(d->findChild<QCheckBox*>("remember"), Qt::LeftButton);
      Click(d, "ok");
    });
    ShowFtpUploadDialog(nullptr, {f.Path("out"), {}}, f.doc(), keeper);
    QVERIFY(f.doc().ftp().flags & kFtpRememberPassword);
    auto found = LookupFtpPassword("ftp.example.org", "walker");
    QVERIFY(found.ok() && found->has_value());
    QCOMPARE(**found, typed);

    const std::string path = f.Path("saved.gw");
    QVERIFY(SaveDocument(f.doc(), path, DocumentKind::kWorkspace).ok());
    const std::string bytes = test::ReadFile(path);
    FtpSettings scrambled{};
    QVERIFY(SetScrambledPassword(scrambled, typed).ok());
    QVERIFY(bytes.find(typed) == std::string::npos);
    QVERIFY(bytes.find(std::string(FieldText(scrambled.password))) == std::string::npos);

    // Read back from that file (password field zeros), the dialog finds it in the store.
    test::DialogFixture g;
    QVERIFY(g.ok());
    QVERIFY(LoadDocument(g.doc(), path, DocumentKind::kWorkspace).ok());
    QVERIFY(UnscrambledPassword(g.doc().ftp()).empty());
    QString shown;
    test::WhenShown([&] {
      FtpUploadDialog* d = Dialog();
      QVERIFY(d);
      shown = d->findChild<QLineEdit*>("password")->text();
      Click(d, "cancel");
    });
    ShowFtpUploadDialog(nullptr, {g.Path("out"), {}}, g.doc(), keeper);
    QCOMPARE(shown, QString::fromStdString(typed));
    QVERIFY(ForgetFtpPassword("ftp.example.org", "walker").ok());
  }

  // OK stores only a real change: a new record's port 0 shown as 21 is none; passive mode is.
  void OkStoresOnlyARealChange() {
    struct Case {
      const char* name;
      bool toggle_passive;
      bool modified;
    } cases[] = {{"no change", false, false}, {"passive mode only", true, true}};
    for (const Case& c : cases) {
      test::DialogFixture f;
      QVERIFY(f.ok());
      UploadJobKeeper keeper;
      test::WhenShown([&] {
        FtpUploadDialog* d = Dialog();
        QVERIFY(d);
        QCOMPARE(d->findChild<QLineEdit*>("port")->text(), QString("21"));
        if (c.toggle_passive)
          QTest::mouseClick(d->findChild<QCheckBox*>("passive"), Qt::LeftButton);
        if (!c.toggle_passive) test::SaveScreenshot(d, "ftp_upload_new");
        Click(d, "ok");
      });
      ShowFtpUploadDialog(nullptr, {f.Path("out"), {}}, f.doc(), keeper);
      QVERIFY2(f.doc().workspace().flags().workspace_modified == c.modified, c.name);
      QVERIFY2(((f.doc().ftp().flags & kFtpPassive) != 0) == c.toggle_passive, c.name);
      QCOMPARE(f.doc().ftp().port, uint16_t{0});
    }
  }

  // Nothing to send ends the run without connecting, with its own text.
  void EmptyOutputFolderSaysNoFiles() {
    test::DialogFixture f;
    QVERIFY(f.ok());
    fs::create_directories(f.Path("empty"));
    QVERIFY(SetFieldText(f.doc().ftp().server, "127.0.0.1").ok());
    f.doc().ftp().port = 1;  // nothing listens there; the run must not get that far
    UploadJobKeeper keeper;
    test::WhenShown([&] {
      FtpUploadDialog* d = Dialog();
      QVERIFY(d);
      QSignalSpy finished(d, &FtpUploadDialog::uploadFinished);
      Click(d, "upload");
      QVERIFY(finished.wait(10000));
      QCOMPARE(StatusLine(d), QString("No files found to transfer"));
      Click(d, "cancel");
    });
    ShowFtpUploadDialog(nullptr, {f.Path("empty"), {}}, f.doc(), keeper);
  }
};

}  // namespace tamo

QTEST_MAIN(tamo::FtpUploadDialogTest)
#include "ftp_upload_dialog_test.moc"
