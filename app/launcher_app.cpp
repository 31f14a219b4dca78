#include "app/launcher_app.h"

#include "app/crash_handler.h"
#include "app/desktop_shortcut.h"
#include "app/start_mode.h"
#include "browser/engine_presence.h"
#include "browser/game_page.h"
#include "game/game_dialog.h"
#include "launcher/launcher_translucent_dlg.h"
#include "platform/files.h"
#include "platform/idle_task.h"
#include "platform/message_box.h"
#include "platform/product_log.h"
#include "platform/shortcut.h"
#include "platform/startup_services.h"
#include "update/swap_gate.h"
#include "update/swap_report.h"
#include "update/swap_trial.h"
#include "update/update_leftovers.h"
#include "update/update_urls.h"

LauncherApp::LauncherApp() = default;
LauncherApp::~LauncherApp() = default;

LauncherApp& LauncherApp::Get() { return *static_cast<LauncherApp*>(platform::Application::Current()); }

bool LauncherApp::InitInstance() {
  // 1. The crash handler, before anything else.
  app::InstallCrashHandler();

  // A new version on trial after a self-update runs under the previous one, which puts
  // itself back if this one ends before its first window shows.
  if (update::BeginStartOnTrial(exitCode_) == update::TrialStart::end) return false;

  // The page engine, before any window: without it no page would ever show.
  if (const std::string missing = browser::MissingEngineMessage(); !missing.empty()) {
    platform::LogEvent("start-up failed", missing);
    platform::ShowMessageBox(nullptr, missing, platform::ApplicationTitle(), platform::mb::ok);
    exitCode_ = 1;
    return false;
  }

  // 2. Common controls.
  platform::InitCommonControls();

  // 3. Sockets. The program carries no text for this failure: the box is empty.
  if (!platform::InitSockets()) {
    platform::LogEvent("start-up failed", "the socket library did not start");
    platform::ShowMessageBox(nullptr, "", platform::ApplicationTitle(), platform::mb::ok);
    return false;
  }

  // 4-5. Imaging; a failure shows only later, when pictures are drawn.
  imagingToken_ = platform::StartImaging();

  // 6. What a finished self-update left behind.
  RemoveUpdateLeftovers();

  // 7. Configuration: each step shows its own message when it fails.
  if (!LoadConfiguration()) return false;

  // 8. The desktop shortcut, unless one is there or the program runs from the desktop.
  app::MakeDesktopShortcut(platform::ExecutablePath(), platform::DesktopDirectory(), platform::CurrentDirectory(),
                           config_.Global().initname);

  // 9. The windows.
  RunWindows();
  return false;
}

int LauncherApp::ExitInstance() {
  gameWindow_ = nullptr;
  if (imagingToken_ == 0) return exitCode_;
  platform::StopImaging(imagingToken_);
  imagingToken_ = 0;
  return platform::Application::ExitInstance();
}

void LauncherApp::RemoveUpdateLeftovers() {
  // A swap that started this program said how it went.
  update::TakeSwapReport();
  // The swap works in the executable's directory; older ones left files in the current one.
  update::RemoveUpdateLeftovers(platform::CurrentDirectory());
  update::RemoveUpdateLeftovers(update::DirectoryOf(platform::ExecutablePath()));
}

bool LauncherApp::LoadConfiguration() {
  if (!config_.OpenPackage() || !config_.LoadConfigText("config/cg.txt")) return false;
  if (!config_.ParseConfig()) {
    // The program shows nothing for this one; the log says why it ended.
    platform::LogEvent("start-up failed",
                       "config/cg.txt: linkCount is missing or below 1, or a record count is above 1000");
    return false;
  }
  return config_.LoadBitmapEntry("config/main1.png", mainImage_);
}

// Either the game window alone, or the launcher and then, when it handed over an
// address, the game window on it. Each runs modally; the program ends after the last.
void LauncherApp::RunWindows() {
  // The first window on the screen (the launcher or the game window) ends a new version's
  // trial.
  platform::IdleTask endTrial([] { update::EndTrialWithFirstWindow(); });
  if (app::SelectStartMode(config_.Global().firstUrlBytes) == app::StartMode::game) {
    browser::PrepareGamePage();
    RunGameWindow(config_.Global().firstUrl);
    return;
  }
  auto launcher = std::make_unique<CLauncherTranslucentDlg>(std::move(mainImage_), nullptr);
  launcherWindow_ = launcher.get();
  // The game page's preparation works beside the launcher once its skin is on the screen.
  platform::IdleTask prepareGamePage([] { browser::PrepareGamePage(); });
  launcher->DoModal();
  // The launcher's pages and pictures are not needed once it has closed.
  launcherWindow_ = nullptr;
  launcher.reset();
  if (!gameUrl_.empty()) RunGameWindow(gameUrl_);
}

void LauncherApp::RunGameWindow(const std::string& url) {
  auto game = std::make_unique<CGameDialog>(nullptr);
  game->SetStartUrl(url);
  gameWindow_ = game.get();
  // A verified update waits while the game runs, and is carried out when it ends.
  update::GameWindowOpened();
  game->DoModal();
  gameWindow_ = nullptr;
  update::GameWindowEnded();
}
