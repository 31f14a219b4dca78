#pragma once
// One icon in the desktop's notification area (Shell_NotifyIcon; GtkStatusIcon on Linux)
// that reports pointer events to a window.
#include <memory>
#include <string>

#include "platform/icon.h"
#include "platform/window_handle.h"

namespace platform {

class TrayIcon {
 public:
  TrayIcon();
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;
  ~TrayIcon();  // removes the icon

  // Adds the icon with `tip` (UTF-8). Pointer events over it reach `owner` as message
  // `callbackMessage` with wParam `id` and the pointer message (wm::leftButtonUp,
  // wm::leftButtonDoubleClick, wm::rightButtonUp, ...) in lParam. False when an icon is
  // already shown or the system refuses. GTK reports the left and right buttons' releases
  // (wm::leftButtonUp, wm::rightButtonUp) and the left button's double-click
  // (wm::leftButtonDoubleClick); no other messages.
  bool Add(WindowHandle owner, unsigned id, unsigned callbackMessage, IconHandle icon, const std::string& tip);
  void Remove();
  bool IsAdded() const;
  // Whether a notification area shows the icon. Windows: always, once added. GTK: whether a
  // tray has embedded it (there may be none; where one runs, Add waits a moment for it).
  bool IsEmbedded() const;

 private:
  struct Native;
  std::unique_ptr<Native> native_;
};

}  // namespace platform
