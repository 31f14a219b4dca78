#pragma once
// The launcher's keyboard filters, as decisions: Enter and Escape pass on to the focused
// control as plain keys in both windows (so neither ever acts as OK or Cancel); the skin
// window also discards function keys and every key pressed with Ctrl or Shift held.
#include "platform/messages.h"

namespace launcher {

enum class KeyAction {
  passOn,   // not taken, no dialog processing: the next filter or the target gets it
  discard,  // taken and dropped
  dialog,   // the dialog's own processing
};

inline bool IsEnterOrEscape(const platform::Message& message) {
  return message.message == platform::wm::keyDown &&
         (message.wParam == platform::vk::returnKey || message.wParam == platform::vk::escape);
}

inline KeyAction CompanionKey(const platform::Message& message) {
  return IsEnterOrEscape(message) ? KeyAction::passOn : KeyAction::dialog;
}

inline KeyAction SkinWindowKey(const platform::Message& message, bool controlOrShiftHeld) {
  if (IsEnterOrEscape(message)) return KeyAction::passOn;
  if (message.message == platform::wm::keyDown) {
    if (message.wParam >= platform::vk::f1 && message.wParam <= platform::vk::f12) return KeyAction::discard;
    if (controlOrShiftHeld) return KeyAction::discard;
  }
  return KeyAction::dialog;
}

}  // namespace launcher
