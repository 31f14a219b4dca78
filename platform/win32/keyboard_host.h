#pragma once
// A control of another component hosted in one of our child windows (the Windows
// web-browser control) sees keyboard messages before the dialog's own processing, as a
// control container lets it: Tab moves within the page, Ctrl+C copies from it.
//
// Windows only: on GTK a hosted widget receives its keys from the window system once no
// dialog filter has taken them; that backend has no implementation of this.
#include "platform/window_handle.h"

namespace platform {

class KeyboardHost {
 public:
  // `nativeMessage` is the queued MSG; true when the control used it.
  virtual bool TranslateAccelerator(const void* nativeMessage) = 0;

 protected:
  ~KeyboardHost() = default;
};

// Registers `host` for keyboard messages addressed to `window` or a window inside it;
// null removes the registration.
void SetKeyboardHost(WindowHandle window, KeyboardHost* host);

}  // namespace platform
