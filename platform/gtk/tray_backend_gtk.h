#pragma once
// The two kinds of notification-area icon behind TrayIcon on GTK, and what they report to
// the icon's owner.
#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/tray_icon.h"
#include "platform/window_handle.h"

namespace platform::detail {

// Where an icon's events go: pointer messages as the owner's tray message (sent), menu
// choices as its commands (posted, so they arrive after the menu has closed).
struct TrayTarget {
  WindowHandle owner = nullptr;
  unsigned id = 0;
  unsigned message = 0;

  void ReportPointer(unsigned pointerMessage) const;
  void PostCommand(int command) const;
};

class TrayBackend {
 public:
  virtual ~TrayBackend() = default;
  // Whether a tray or host shows the icon now.
  virtual bool IsShown() const = 0;
  // Shows the icon's menu next to it and returns when the menu has closed.
  virtual bool TrackMenu() = 0;
};

// A GtkStatusIcon, where an X11 system tray runs (nullptr elsewhere). Waits a moment for
// the tray to embed it.
std::unique_ptr<TrayBackend> CreateStatusIconTray(const TrayTarget& target, GdkPixbuf* icon, const std::string& tip,
                                                  const std::vector<TrayMenuEntry>& menu);
// A StatusNotifierItem, where a StatusNotifier host is registered on the session bus and
// the indicator library loads (nullptr elsewhere). Waits a moment for the registration.
std::unique_ptr<TrayBackend> CreateStatusNotifierTray(const TrayTarget& target, GdkPixbuf* icon, const std::string& tip,
                                                      const std::vector<TrayMenuEntry>& menu);

}  // namespace platform::detail
