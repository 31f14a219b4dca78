// The notification-area icon on an X11 system tray (XEmbed: Xfce, MATE, Cinnamon, LXDE, KDE
// through its proxy): a GtkStatusIcon. Its title is the tip as well, so the window system
// (and tests) can name the icon's window. It is never made on another display kind, where
// GTK cannot embed it.
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <optional>
#include <string>

#include "platform/gtk/tray_backend_gtk.h"
#include "platform/gtk/tray_menu_gtk.h"
#include "platform/messages.h"

G_GNUC_BEGIN_IGNORE_DEPRECATIONS

namespace platform::detail {
namespace {

// Whether a system tray runs on the display's default screen (the owner of its manager
// selection).
bool TrayManagerRunning() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return false;
  Display* x = GDK_DISPLAY_XDISPLAY(display);
  const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(x));
  return XGetSelectionOwner(x, XInternAtom(x, name.c_str(), False)) != None;
}

class StatusIconTray final : public TrayBackend {
 public:
  StatusIconTray(const TrayTarget& target, GdkPixbuf* icon, const std::string& tip,
                 const std::vector<TrayMenuEntry>& entries)
      : target_(target), menu_(entries, std::nullopt, [this](std::optional<int> command) { chosen_ = command; }) {
    icon_ = icon != nullptr ? gtk_status_icon_new_from_pixbuf(icon)
                            : gtk_status_icon_new_from_icon_name("application-x-executable");
    gtk_status_icon_set_tooltip_text(icon_, tip.c_str());
    gtk_status_icon_set_title(icon_, tip.c_str());
    g_signal_connect(icon_, "button-press-event", G_CALLBACK(OnButtonPress), this);
    g_signal_connect(icon_, "button-release-event", G_CALLBACK(OnButtonRelease), this);
    g_signal_connect(menu_.Menu(), "deactivate", G_CALLBACK(OnMenuClosed), this);
    gtk_status_icon_set_visible(icon_, TRUE);
    // The tray takes the icon after a round trip or two: wait for it (a moment at most), so
    // that whoever asks next learns whether the icon shows.
    const gint64 deadline = g_get_monotonic_time() + 2 * G_USEC_PER_SEC;
    while (!gtk_status_icon_is_embedded(icon_) && g_get_monotonic_time() < deadline) {
      if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(10000);
    }
  }

  ~StatusIconTray() override {
    g_signal_handlers_disconnect_by_data(menu_.Menu(), this);
    g_signal_handlers_disconnect_by_data(icon_, this);
    gtk_status_icon_set_visible(icon_, FALSE);
    g_object_unref(icon_);
  }

  bool IsShown() const override { return gtk_status_icon_is_embedded(icon_) != FALSE; }

  bool TrackMenu() override {
    GtkWidget* menu = GTK_WIDGET(menu_.Menu());
    chosen_.reset();
    open_ = true;
    // Placed by the icon's own geometry: below or beside it where the menu fits on the
    // icon's monitor, above or on the other side where it does not.
    gtk_menu_popup(menu_.Menu(), nullptr, nullptr, gtk_status_icon_position_menu, icon_, 0,
                   gtk_get_current_event_time());
    if (!gtk_widget_get_visible(menu)) {
      open_ = false;
      return false;
    }
    while (open_) gtk_main_iteration_do(TRUE);
    if (chosen_) target_.PostCommand(*chosen_);
    return true;
  }

 private:
  // The icon's own "activate" and "popup-menu" come on the press; the notifications of
  // the Windows icon come on the release (and on the left button's double-click).
  static gboolean OnButtonPress(GtkStatusIcon*, GdkEventButton* event, gpointer self) {
    if (event->button == 1 && event->type == GDK_2BUTTON_PRESS) {
      static_cast<StatusIconTray*>(self)->target_.ReportPointer(wm::leftButtonDoubleClick);
    }
    return event->button == 1 || event->button == 3;
  }
  static gboolean OnButtonRelease(GtkStatusIcon*, GdkEventButton* event, gpointer self) {
    if (event->button == 1) static_cast<StatusIconTray*>(self)->target_.ReportPointer(wm::leftButtonUp);
    if (event->button == 3) static_cast<StatusIconTray*>(self)->target_.ReportPointer(wm::rightButtonUp);
    return event->button == 1 || event->button == 3;
  }
  static void OnMenuClosed(GtkMenuShell*, gpointer self) { static_cast<StatusIconTray*>(self)->open_ = false; }

  TrayTarget target_;
  TrayMenu menu_;
  GtkStatusIcon* icon_ = nullptr;
  std::optional<int> chosen_;
  bool open_ = false;
};

}  // namespace

std::unique_ptr<TrayBackend> CreateStatusIconTray(const TrayTarget& target, GdkPixbuf* icon, const std::string& tip,
                                                  const std::vector<TrayMenuEntry>& menu) {
  if (!TrayManagerRunning()) return nullptr;
  return std::make_unique<StatusIconTray>(target, icon, tip, menu);
}

}  // namespace platform::detail

G_GNUC_END_IGNORE_DEPRECATIONS
