// A small program made of the self-update, for tests that drive it from outside: it runs
// a "launcher" window that starts an UpdateChecker and, on request, a "game" window after
// it, as the launcher program does. Everything happens in the current directory:
//   update-probe.txt   settings, key=value lines: server, port, versionUrl, exeUrl,
//                      version, updateKey; launcher=close ends the launcher window at once
//                      and opens the game window (the update worker goes on)
//   update-probe.log   what happened, one line each:
//     start PATH MARK    started from PATH; MARK follows the last "PROBE-VERSION:" in
//                        the file (the tests append one to tell builds apart)
//     posted CODE        the worker's message CODE reached the launcher window
//     game opened / game ended
//     swap waiting       a verified update waits for the game window to end
//     dropped            a message posted to a window that had gone was dropped
//   end-launcher, end-game   when these files appear, the window of that name closes
// Start-up runs the new version's trial (a new version ends its trial when its launcher
// window is initialised), takes the report of a swap that started it and removes update
// leftovers from the current and the executable's directory.
#include <cstdio>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <thread>

#include "app/resources/resource.h"
#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/post_message.h"
#include "update/swap_gate.h"
#include "update/swap_report.h"
#include "update/swap_trial.h"
#include "update/update_checker.h"
#include "update/update_leftovers.h"
#include "update/update_result.h"
#include "update/update_urls.h"

namespace {

constexpr unsigned kProbeMarker = platform::wm::user + 77;

void Log(const std::string& line) {
  std::ofstream out("update-probe.log", std::ios::app | std::ios::binary);
  out << line << '\n';
}

std::map<std::string, std::string> ReadSettings() {
  std::map<std::string, std::string> settings;
  std::ifstream in("update-probe.txt", std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t equals = line.find('=');
    if (equals != std::string::npos) settings[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return settings;
}

std::string OwnMark() {
  std::ifstream in(platform::ExecutablePath(), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string tag = std::string("PROBE-") + "VERSION:";
  const std::size_t at = bytes.rfind(tag);
  if (at == std::string::npos) return "none";
  const std::size_t start = at + tag.size();
  return bytes.substr(start, bytes.find('\n', start) - start);
}

// Closes `window` once the file `name` appears in the current directory.
void CloseWhenFileAppears(platform::WindowHandle window, std::string name) {
  std::thread([window, name] {
    while (!platform::FileExists(name)) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    platform::PostWindowMessage(window, platform::wm::close, 0, 0);
  }).detach();
}

class ProbeWindow : public platform::Dialog {
 public:
  ProbeWindow(std::string title, std::string endFile)
      : platform::Dialog(IDD_LAUNCHER_SKIN, nullptr), title_(std::move(title)), endFile_(std::move(endFile)) {}
  std::function<void(ProbeWindow&)> onInit;
  update::UpdateChecker* checker = nullptr;

 protected:
  bool OnInitDialog() override {
    platform::Dialog::OnInitDialog();
    platform::SetWindowTextUtf8(Handle(), title_);
    CloseWhenFileAppears(Handle(), endFile_);
    if (onInit) onInit(*this);
    return true;
  }

  std::intptr_t WindowProc(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override {
    using namespace update;
    const bool fromChecker = checker != nullptr && wParam == reinterpret_cast<std::uintptr_t>(checker) && lParam == 0;
    if (fromChecker && (message == kUpdateNotNeeded || message == kVersionDownloadFailed ||
                        message == kVersionFileUnreadable || message == kExecutableRefused ||
                        message == kSwapScriptFailed)) {
      Log("posted " + std::to_string(message));
    }
    if (message == kProbeMarker) Log("dropped");
    return platform::Dialog::WindowProc(message, wParam, lParam);
  }

 private:
  std::string title_;
  std::string endFile_;
};

class ProbeApp : public platform::Application {
 public:
  bool InitInstance() override {
    if (update::BeginStartOnTrial(exitCode_) == update::TrialStart::end) return false;
    update::TakeSwapReport();
    update::RemoveUpdateLeftovers(platform::CurrentDirectory());
    update::RemoveUpdateLeftovers(update::DirectoryOf(platform::ExecutablePath()));
    Log("start " + platform::ExecutablePath() + " " + OwnMark());
    auto settings = ReadSettings();

    ProbeWindow launcher("update-probe-launcher", "end-launcher");
    update::UpdateChecker* checker = nullptr;
    platform::WindowHandle launcherHandle = nullptr;
    const bool closeAtOnce = settings["launcher"] == "close";
    launcher.onInit = [&](ProbeWindow& window) {
      checker = new update::UpdateChecker(window.Handle(), settings["version"], settings["server"],
                                          std::stoi(settings.count("port") ? settings["port"] : "80"),
                                          settings["versionUrl"], settings["exeUrl"], settings["updateKey"]);
      window.checker = checker;
      launcherHandle = window.Handle();
      update::EndTrialWithFirstWindow();
      checker->Start();
      if (closeAtOnce) platform::PostWindowMessage(window.Handle(), platform::wm::close, 0, 0);
    };
    launcher.DoModal();
    if (!closeAtOnce) {
      Log("exit");
      return false;
    }

    // The launcher window is gone; messages for it are dropped. The marker, posted after
    // one for the gone window, shows that the first was handled (and dropped) safely.
    ProbeWindow game("update-probe-game", "end-game");
    game.onInit = [&](ProbeWindow& window) {
      platform::PostWindowMessage(launcherHandle, kProbeMarker, 0, 0);
      platform::PostWindowMessage(window.Handle(), kProbeMarker, 0, 0);
    };
    update::GameWindowOpened();
    Log("game opened");
    std::thread([] {
      while (!update::UpdateWaitsForGameEnd()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      Log("swap waiting");
    }).detach();
    game.DoModal();
    Log("game ended");
    update::GameWindowEnded();
    Log("exit");
    return false;
  }
  int ExitInstance() override { return exitCode_; }

 private:
  int exitCode_ = 0;
};

ProbeApp theApp;

}  // namespace
