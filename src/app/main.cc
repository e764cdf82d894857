// tamo [WORKSPACE.gw]: the desktop program. Shows the title window, reads what the preferences
// store keeps between runs, opens the main window and runs the start-up action in its event
// loop: the workspace of the command line, else the last workspace when the preferences ask
// for it, else the default settings.
#include <QApplication>
#include <QStringList>
#include <cstdio>
#include <string>
#include <vector>

#include "app/app_environment.h"
#include "app/main_window.h"
#include "app/title_window.h"
#include "document/session_state.h"
#include "platform/folders.h"
#include "shell/command_line.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tamo"));
  QApplication::setApplicationVersion(QStringLiteral(TAMO_VERSION));
  QApplication::setDesktopFileName(QStringLiteral("tamo"));

  tamo::TitleWindow title;
  title.show();
  QApplication::processEvents();

  std::vector<std::string> args;
  const QStringList arguments = QApplication::arguments();
  for (qsizetype i = 1; i < arguments.size(); ++i) args.push_back(arguments[i].toStdString());
  std::optional<std::string> workspace = tamo::StartupWorkspaceArgument(args);

  tamo::AppEnvironment env = tamo::DefaultAppEnvironment();
  tamo::PreferencesStore store(env.store_path);
  tamo::SessionState session = tamo::ReadSessionAtStartup(store);

  // Without the resampling library no picture can be shown or built.
  tamo::Result<std::unique_ptr<tamo::ResamplerLibrary>> resampler = tamo::ResamplerLibrary::Load();
  if (!resampler.ok()) {
    std::fprintf(stderr, "tamo: %s\n", resampler.error().message.c_str());
    return 1;
  }
  tamo::Result<std::unique_ptr<tamo::GalleryDocument>> doc =
      tamo::GalleryDocument::Create(env.installation_folder, tamo::DefaultOutputFolder());
  if (!doc.ok()) {
    std::fprintf(stderr, "tamo: %s\n", doc.error().message.c_str());
    return 1;
  }

  tamo::MainWindow window(std::move(env), std::move(session), std::move(*doc),
                          std::move(*resampler));
  window.PlaceOnScreen();
  window.show();
  window.PostStartupAction(std::move(workspace));
  title.close();
  return QApplication::exec();
}
