#include <windows.h>

#include "platform/popup_menu.h"
#include "platform/win32/wide.h"

namespace platform {

struct PopupMenu::Native {
  HMENU menu = nullptr;
};

PopupMenu::PopupMenu() : native_(std::make_unique<Native>()) { native_->menu = CreatePopupMenu(); }

PopupMenu::~PopupMenu() {
  if (native_->menu != nullptr) DestroyMenu(native_->menu);
}

bool PopupMenu::Append(int id, const std::string& text) {
  return native_->menu != nullptr &&
         AppendMenuW(native_->menu, MF_STRING, static_cast<UINT_PTR>(id), win32::Widen(text).c_str()) != 0;
}

bool PopupMenu::Track(WindowHandle owner, Point screen) {
  if (native_->menu == nullptr) return false;
  const HWND window = reinterpret_cast<HWND>(owner);
  // The owner comes to the foreground first (the menu of a hidden window's notification
  // icon closes when the user clicks elsewhere only then), and gets a message after it.
  SetForegroundWindow(window);
  const BOOL shown = TrackPopupMenu(native_->menu, 0, screen.x, screen.y, 0, window, nullptr);
  PostMessageW(window, WM_NULL, 0, 0);
  return shown != 0;
}

}  // namespace platform
