#pragma once
// Message boxes: modal, with the type flags and answers of the Windows message box.
#include <string>

#include "platform/window_handle.h"

namespace platform {

// Type flags (same values as the Windows ones, so configured numbers keep their meaning).
namespace mb {
constexpr unsigned ok = 0x0;
constexpr unsigned okCancel = 0x1;
constexpr unsigned iconQuestion = 0x20;
constexpr unsigned defButton2 = 0x100;
constexpr unsigned systemModal = 0x1000;
constexpr unsigned taskModal = 0x2000;
}  // namespace mb

// Answers.
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;

// Shows a modal message box and answers the button pressed (kIdCancel when closed
// without a choice and Cancel is offered). `owner` may be null. Texts are UTF-8.
// GTK honours only the buttons (ok, okCancel) and defButton2 of `type`; its buttons are
// labelled in the player's language by GTK's own translations.
int ShowMessageBox(WindowHandle owner, const std::string& text, const std::string& caption,
                   unsigned type);

}  // namespace platform
