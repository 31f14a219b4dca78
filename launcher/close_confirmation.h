#pragma once
// The confirmation both windows ask before closing the client: the configured close text,
// captioned with the product's name, OK and Cancel with Cancel the default.
#include <string>

#include "platform/window_handle.h"

namespace launcher {

// `initname` when it is not empty; otherwise the executable's file name without its
// directory and without its extension (the whole name when it has no dot).
std::string ConfirmationCaption(const std::string& initname, const std::string& executablePath);

// Type flags of the confirmation: OK and Cancel, Cancel the default, task-modal and
// system-modal bits as the product has always asked.
constexpr unsigned kConfirmationType = 0x3101;

// Shows the confirmation owned by `owner`; true when the player chose OK.
bool ConfirmClose(platform::WindowHandle owner, const std::string& text, const std::string& initname);

}  // namespace launcher
