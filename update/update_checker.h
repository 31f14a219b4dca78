#pragma once
// The background self-update: once per start, a worker thread fetches the version file
// from the update server; when it names a newer version, it fetches the new executable,
// verifies it (see download_verifier.h) and hands it to the swap (see swap_gate.h), which
// ends the process. Every other outcome is posted to the notify window as a message whose
// number is the result code (update_result.h), with this object as wParam and 0 as lParam.
// Every outcome is also written to the product's log with its reason. A refused release
// is remembered (refused_release.h) and not fetched again while the version file offers it.
//
// Use (the launcher's companion window, during its initialisation):
//   const auto& g = LauncherApp::Get().GetConfig().Global();
//   auto* checker = new update::UpdateChecker(Handle(), g.version, g.server, g.port,
//                                             g.versionUrl, g.exeUrl, g.updateKey);
//   checker->Start();
// The object is never deleted: the worker may outlive the window. Start returns at once.
#include <cstdint>
#include <string>

#include "platform/window_handle.h"
#include "update/update_settings.h"

namespace update {

class UpdateChecker {
 public:
  // Copies every setting. `updateKey` is the minisign public key that signs updates on
  // Linux (no key, no update); the Windows build checks the signer of its own file instead
  // and does not use it. Downloads and the swap happen in the executable's directory.
  UpdateChecker(platform::WindowHandle notifyWindow, const std::string& version, const std::string& server,
                std::int32_t port, const std::string& versionUrl, const std::string& exeUrl,
                const std::string& updateKey);
  UpdateChecker(const UpdateChecker&) = delete;
  UpdateChecker& operator=(const UpdateChecker&) = delete;

  // Starts the worker on a thread of its own (named "update-worker" on Linux) and returns
  // at once; false when no thread could be started. One worker per call.
  bool Start();

  const UpdateSettings& Settings() const { return settings_; }

 private:
  static void WorkerMain(void* checker);
  void Run();
  void Post(unsigned code);

  UpdateSettings settings_;
  platform::WindowHandle notifyWindow_;
};

}  // namespace update
