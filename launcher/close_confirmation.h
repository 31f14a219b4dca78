#pragma once
// The confirmation the launcher and the game window ask before closing the client (the game
// window also before restarting it): the configured close text, captioned with the
// product's name, OK and Cancel with Cancel the default.
#include <string>

#include "platform/window_handle.h"

namespace launcher {

// `initname` when it is not empty; otherwise the program's name in the executable's path
// (its file name without directory and extension), where either "\" or "/" ends a
// directory on every system.
std::string ConfirmationCaption(const std::string& initname, const std::string& executablePath);

// Type flags of the confirmation: OK and Cancel, Cancel the default, task-modal and
// system-modal bits as the product has always asked.
constexpr unsigned kConfirmationType = 0x3101;

// Shows the confirmation owned by `owner`; true when the player chose OK.
bool ConfirmClose(platform::WindowHandle owner, const std::string& text, const std::string& initname);

}  // namespace launcher
