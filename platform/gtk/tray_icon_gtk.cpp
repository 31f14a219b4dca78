// The notification-area icon on GTK: a GtkStatusIcon where an X11 system tray embeds it,
// else a StatusNotifierItem where a StatusNotifier host shows it, else none.
#include <gtk/gtk.h>

#include <string>
#include <utility>

#include "platform/gtk/tray_backend_gtk.h"
#include "platform/messages.h"
#include "platform/post_message.h"
#include "platform/tray_icon.h"
#include "platform/window.h"

namespace platform {

namespace detail {

// Sent, not posted, so the owner has handled the pointer message before the backend's signal
// handler returns; an owner handle that no longer names a window gets nothing.
void TrayTarget::ReportPointer(unsigned pointerMessage) const {
  if (IsWindow(owner)) SendWindowMessage(owner, message, id, static_cast<std::intptr_t>(pointerMessage));
}

void TrayTarget::PostCommand(int command) const {
  PostWindowMessage(owner, wm::command, static_cast<std::uintptr_t>(command), 0);
}

}  // namespace detail

struct TrayIcon::Native {
  std::vector<TrayMenuEntry> menu;
  std::unique_ptr<detail::TrayBackend> backend;
};

TrayIcon::TrayIcon() : native_(std::make_unique<Native>()) {}
TrayIcon::~TrayIcon() { Remove(); }

void TrayIcon::SetMenu(std::vector<TrayMenuEntry> entries) { native_->menu = std::move(entries); }

// Fails while an icon is already added. The X11 status icon is tried first and the
// StatusNotifierItem only when that yields nullptr; both take the entries given to SetMenu before
// this call, so a later SetMenu does not change a shown icon's menu.
bool TrayIcon::Add(WindowHandle owner, unsigned id, unsigned callbackMessage, IconHandle icon, const std::string& tip) {
  Native& native = *native_;
  if (native.backend != nullptr) return false;
  const detail::TrayTarget target{owner, id, callbackMessage};
  // A null icon makes either backend fall back to a stock icon name.
  auto* pixbuf = reinterpret_cast<GdkPixbuf*>(icon);
  native.backend = detail::CreateStatusIconTray(target, pixbuf, tip, native.menu);
  if (native.backend == nullptr) native.backend = detail::CreateStatusNotifierTray(target, pixbuf, tip, native.menu);
  return native.backend != nullptr;
}

// Resetting the backend runs its destructor, which takes the icon away; with no icon added this
// does nothing.
void TrayIcon::Remove() { native_->backend.reset(); }

bool TrayIcon::IsAdded() const { return native_->backend != nullptr; }

// Can be false while IsAdded is true, when no tray or host shows the icon at this moment.
bool TrayIcon::IsEmbedded() const { return native_->backend != nullptr && native_->backend->IsShown(); }

// The point is not used: the status icon places its menu by its own geometry, and the
// StatusNotifier backend returns false because its host shows the menu.
bool TrayIcon::TrackMenu(Point) { return native_->backend != nullptr && native_->backend->TrackMenu(); }

}  // namespace platform
