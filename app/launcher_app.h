#pragma once
// The application object: the start sequence and the process-wide access to the
// configuration, the game window and the game address chosen in the launcher.
#include <cstdint>
#include <memory>
#include <string>

#include "configuration/launcher_config.h"
#include "platform/application.h"
#include "platform/image.h"

class CGameDialog;
class CLauncherTranslucentDlg;

class LauncherApp : public platform::Application {
 public:
  LauncherApp();
  ~LauncherApp() override;

  bool InitInstance() override;
  int ExitInstance() override;

  configuration::LauncherConfig& GetConfig() { return config_; }
  CGameDialog* GetGameWindow() const { return gameWindow_; }
  void SetGameUrl(const std::string& url) { gameUrl_ = url; }
  const std::string& GameUrl() const { return gameUrl_; }

  // The one application object of the process.
  static LauncherApp& Get();

 private:
  // Deletes what a finished self-update left in the current directory and in the
  // executable's.
  static void RemoveUpdateLeftovers();
  bool LoadConfiguration();
  void RunWindows();
  void RunGameWindow(const std::string& url);

  // The process's status when it ends before imaging is started (non-zero: a failure).
  int exitCode_ = 0;
  std::uintptr_t imagingToken_ = 0;
  configuration::LauncherConfig config_;
  std::unique_ptr<platform::AlphaBitmap> mainImage_;
  CGameDialog* gameWindow_ = nullptr;
  CLauncherTranslucentDlg* launcherWindow_ = nullptr;
  std::string gameUrl_;
};
