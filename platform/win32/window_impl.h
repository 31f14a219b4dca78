#pragma once
// The Win32 backend's state of one window object, and how native windows are attached to
// our objects: by subclassing, so that every message passes through the object first and
// its default processing is the window's own procedure.
#include <windows.h>

#include "platform/dialog.h"
#include "platform/window.h"

namespace platform::detail {

struct WindowImpl {
  HWND hwnd = nullptr;
  WNDPROC previous = nullptr;
  // The message being handled, as it arrived.
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;

  static WindowImpl& Of(Window& window) { return *window.impl_; }
  static void Attach(Window& window, HWND hwnd);
  static void Detach(Window& window);
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  // Native creation of a window object: the first window made after Begin is attached
  // to it before it sees its first message.
  static void BeginCreation(Window& window);
  static void EndCreation();

  // Dialog loop state.
  static bool& Modal(Dialog& dialog) { return dialog.modal_; }
  static bool& Ended(Dialog& dialog) { return dialog.ended_; }
  static int& Result(Dialog& dialog) { return dialog.result_; }
};

inline HWND Native(WindowHandle window) { return reinterpret_cast<HWND>(window); }
inline WindowHandle ToHandle(HWND window) { return reinterpret_cast<WindowHandle>(window); }

// The message the modal loop is pre-translating (for the dialog manager's own filter).
const MSG* CurrentQueuedMessage();

}  // namespace platform::detail
