#pragma once
// One icon in the desktop's notification area that reports pointer events to a window, with
// a menu of string entries. Windows: Shell_NotifyIcon. GTK: a GtkStatusIcon where an X11
// system tray embeds it, else a StatusNotifierItem where a StatusNotifier host shows it
// (KDE, GNOME with its AppIndicator extension, most Wayland panels), else no icon.
#include <memory>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/icon.h"
#include "platform/window_handle.h"

namespace platform {

// One menu entry: choosing it sends the owner wm::command with `command` (code 0).
struct TrayMenuEntry {
  int command = 0;
  std::string text;
};

class TrayIcon {
 public:
  TrayIcon();
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;
  ~TrayIcon();  // removes the icon

  // The icon's menu; takes effect at the next Add.
  void SetMenu(std::vector<TrayMenuEntry> entries);

  // Adds the icon with `tip` (UTF-8). Pointer events over it reach `owner` as message
  // `callbackMessage` with wParam `id` and the pointer message (wm::leftButtonUp,
  // wm::leftButtonDoubleClick, wm::rightButtonUp, ...) in lParam. False when an icon is
  // already shown or Windows refuses.
  // GTK: a GtkStatusIcon reports the left and right buttons' releases (wm::leftButtonUp,
  // wm::rightButtonUp) and the left button's double-click (wm::leftButtonDoubleClick); no
  // other messages. A StatusNotifierItem reports no pointer events: its host shows the menu
  // itself, headed by an entry named `tip` that reports wm::leftButtonUp (as does the host's
  // secondary activation, a middle click), then a separator and the entries. Where neither
  // kind of host runs, no icon is added (false); a later Add looks again.
  bool Add(WindowHandle owner, unsigned id, unsigned callbackMessage, IconHandle icon, const std::string& tip);
  void Remove();
  bool IsAdded() const;
  // Whether a notification area shows the icon. Windows: always, once added. GTK: whether a
  // tray has embedded it or a StatusNotifier host took it (Add waits a moment for either).
  bool IsEmbedded() const;

  // Shows the menu, returns when it has closed; a choice reaches the owner afterwards
  // (posted). Windows: at `cursor` (TrackPopupMenu, flags 0). GTK: next to the icon, on
  // the side where it fits on the icon's monitor (a StatusNotifier host shows its own
  // menu: false).
  bool TrackMenu(Point cursor);

 private:
  struct Native;
  std::unique_ptr<Native> native_;
};

}  // namespace platform
