// The notification-area icon on GTK: a GtkStatusIcon (XEmbed system trays). Its title is
// the tip as well, so the window system (and tests) can name the icon's window.
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <string>

#include "platform/messages.h"
#include "platform/tray_icon.h"
#include "platform/window.h"

G_GNUC_BEGIN_IGNORE_DEPRECATIONS

namespace platform {

struct TrayIcon::Native {
  GtkStatusIcon* icon = nullptr;
  WindowHandle owner = nullptr;
  unsigned id = 0;
  unsigned message = 0;

  void Report(unsigned pointerMessage) const {
    if (IsWindow(owner)) SendWindowMessage(owner, message, id, static_cast<std::intptr_t>(pointerMessage));
  }
  // The icon's own "activate" and "popup-menu" come on the press; the notifications of
  // the Windows icon come on the release (and on the left button's double-click).
  static gboolean OnButtonPress(GtkStatusIcon*, GdkEventButton* event, gpointer self) {
    if (event->button == 1 && event->type == GDK_2BUTTON_PRESS) {
      static_cast<Native*>(self)->Report(wm::leftButtonDoubleClick);
    }
    return event->button == 1 || event->button == 3;
  }
  static gboolean OnButtonRelease(GtkStatusIcon*, GdkEventButton* event, gpointer self) {
    if (event->button == 1) static_cast<Native*>(self)->Report(wm::leftButtonUp);
    if (event->button == 3) static_cast<Native*>(self)->Report(wm::rightButtonUp);
    return event->button == 1 || event->button == 3;
  }
};

namespace {

// Whether a system tray runs on the icon's screen (the owner of its manager selection).
bool TrayManagerRunning() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return false;
  Display* x = GDK_DISPLAY_XDISPLAY(display);
  const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(x));
  return XGetSelectionOwner(x, XInternAtom(x, name.c_str(), False)) != None;
}

}  // namespace

TrayIcon::TrayIcon() : native_(std::make_unique<Native>()) {}
TrayIcon::~TrayIcon() { Remove(); }

bool TrayIcon::Add(WindowHandle owner, unsigned id, unsigned callbackMessage, IconHandle icon, const std::string& tip) {
  Native& native = *native_;
  if (native.icon != nullptr) return false;
  native.owner = owner;
  native.id = id;
  native.message = callbackMessage;
  native.icon = icon != nullptr ? gtk_status_icon_new_from_pixbuf(reinterpret_cast<GdkPixbuf*>(icon))
                                : gtk_status_icon_new_from_icon_name("application-x-executable");
  gtk_status_icon_set_tooltip_text(native.icon, tip.c_str());
  gtk_status_icon_set_title(native.icon, tip.c_str());
  g_signal_connect(native.icon, "button-press-event", G_CALLBACK(Native::OnButtonPress), &native);
  g_signal_connect(native.icon, "button-release-event", G_CALLBACK(Native::OnButtonRelease), &native);
  gtk_status_icon_set_visible(native.icon, TRUE);
  // A tray that runs takes the icon after a round trip or two: wait for it (a moment at
  // most), so that whoever asks next learns whether the icon shows.
  if (TrayManagerRunning()) {
    const gint64 deadline = g_get_monotonic_time() + 2 * G_USEC_PER_SEC;
    while (!gtk_status_icon_is_embedded(native.icon) && g_get_monotonic_time() < deadline) {
      if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(10000);
    }
  }
  return true;
}

void TrayIcon::Remove() {
  Native& native = *native_;
  if (native.icon == nullptr) return;
  g_signal_handlers_disconnect_by_data(native.icon, &native);
  gtk_status_icon_set_visible(native.icon, FALSE);
  g_object_unref(native.icon);
  native.icon = nullptr;
}

bool TrayIcon::IsAdded() const { return native_->icon != nullptr; }

bool TrayIcon::IsEmbedded() const {
  return native_->icon != nullptr && gtk_status_icon_is_embedded(native_->icon) != FALSE;
}

}  // namespace platform

G_GNUC_END_IGNORE_DEPRECATIONS
