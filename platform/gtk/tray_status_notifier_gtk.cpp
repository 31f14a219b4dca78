// The notification-area icon where a StatusNotifier host shows it (KDE Plasma, GNOME with
// its AppIndicator extension, most Wayland panels): a StatusNotifierItem made by
// libayatana-appindicator3. The host shows the item's menu itself and tells the item of no
// left click, so the menu starts with an entry that shows the window (middle click, the
// host's secondary activation, does the same). The icon travels as a file the host reads:
// the program's icon, written to a private directory for as long as the item lives.
#include <gio/gio.h>
#include <glib/gstdio.h>
#include <gtk/gtk.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/gtk/app_indicator_library.h"
#include "platform/gtk/tray_backend_gtk.h"
#include "platform/gtk/tray_menu_gtk.h"
#include "platform/messages.h"
#include "platform/window.h"

namespace platform::detail {
namespace {

constexpr char kWatcherName[] = "org.kde.StatusNotifierWatcher";
constexpr int kWatcherTimeoutMs = 1000;

// Whether the session bus has a StatusNotifier watcher that knows of a host. Not started on
// demand: a watcher that is not running has no host to show the icon.
bool StatusNotifierHostRegistered(GDBusConnection* bus) {
  GVariant* reply = g_dbus_connection_call_sync(
      bus, kWatcherName, "/StatusNotifierWatcher", "org.freedesktop.DBus.Properties", "Get",
      g_variant_new("(ss)", kWatcherName, "IsStatusNotifierHostRegistered"), G_VARIANT_TYPE("(v)"),
      G_DBUS_CALL_FLAGS_NO_AUTO_START, kWatcherTimeoutMs, nullptr, nullptr);
  if (reply == nullptr) return false;
  GVariant* value = nullptr;
  g_variant_get(reply, "(v)", &value);
  const bool registered = g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(value);
  g_variant_unref(value);
  g_variant_unref(reply);
  return registered;
}

// A name for the item and its icon file, from the program's name (letters, digits and '-').
std::string ItemName() {
  const char* program = g_get_prgname();
  std::string name;
  for (const char* c = program != nullptr ? program : ""; *c != '\0'; ++c) {
    name += g_ascii_isalnum(*c) ? *c : '-';
  }
  return name.empty() ? std::string("launcher") : name;
}

class StatusNotifierTray final : public TrayBackend {
 public:
  StatusNotifierTray(const AppIndicatorLibrary& library, GDBusConnection* bus, const TrayTarget& target,
                     GdkPixbuf* icon, const std::string& tip, const std::vector<TrayMenuEntry>& entries)
      : library_(library), bus_(G_DBUS_CONNECTION(g_object_ref(bus))), target_(target), tip_(tip), entries_(entries) {
    const std::string name = ItemName();
    const std::string iconName = name + "-tray";
    if (icon != nullptr) WriteIcon(icon, iconName);
    // The library's indicator looks for the watcher and opens its own use of the session bus
    // at the same time, and never registers when the watcher is found first (it then
    // complains that it has no connection). The bus is open already (held here), which
    // makes that rare; an indicator that has not registered after a while is made anew.
    for (int attempt = 0; attempt < kAttempts && !connected_; ++attempt) {
      DropIndicator();
      MakeIndicator(name, icon != nullptr ? iconName : std::string("application-x-executable"));
      // The host takes the item after a few round trips on the bus: wait for it (a moment
      // at most), so that whoever asks next learns whether the icon shows.
      const gint64 deadline = g_get_monotonic_time() + kAttemptWaitMs * G_TIME_SPAN_MILLISECOND;
      while (!connected_ && g_get_monotonic_time() < deadline) {
        if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(10000);
      }
    }
  }

  ~StatusNotifierTray() override {
    DropIndicator();
    if (!iconFile_.empty()) g_unlink(iconFile_.c_str());
    if (!iconDirectory_.empty()) g_rmdir(iconDirectory_.c_str());
    g_object_unref(bus_);
  }

  bool IsShown() const override { return connected_; }
  bool TrackMenu() override { return false; }

 private:
  void WriteIcon(GdkPixbuf* icon, const std::string& iconName) {
    gchar* directory = g_dir_make_tmp("launcher-tray-XXXXXX", nullptr);
    if (directory == nullptr) return;
    iconDirectory_ = directory;
    g_free(directory);
    const std::string file = iconDirectory_ + "/" + iconName + ".png";
    if (gdk_pixbuf_save(icon, file.c_str(), "png", nullptr, nullptr)) iconFile_ = file;
  }

  void MakeIndicator(const std::string& name, const std::string& iconName) {
    indicator_ = G_OBJECT(g_object_new(library_.type, "id", name.c_str(), "category", "ApplicationStatus",
                                       "icon-name", iconName.c_str(), "icon-theme-path", iconDirectory_.c_str(),
                                       nullptr));
    g_signal_connect(indicator_, "connection-changed", G_CALLBACK(OnConnectionChanged), this);
    // Each indicator gets a menu of its own: the library keeps its own records on the menu.
    menu_ = std::make_unique<TrayMenu>(entries_, tip_, [this](std::optional<int> command) {
      if (command) {
        target_.PostCommand(*command);
      } else {
        target_.ReportPointer(wm::leftButtonUp);
      }
    });
    library_.setTitle(indicator_, GetWindowTextUtf8(target_.owner).c_str());
    library_.setMenu(indicator_, menu_->Menu());
    library_.setSecondaryActivateTarget(indicator_, menu_->ShowItem());
    library_.setStatus(indicator_, AppIndicatorLibrary::kStatusActive);
  }

  void DropIndicator() {
    if (indicator_ == nullptr) return;
    g_signal_handlers_disconnect_by_data(indicator_, this);
    library_.setStatus(indicator_, AppIndicatorLibrary::kStatusPassive);
    g_object_unref(indicator_);
    indicator_ = nullptr;
    menu_.reset();
    connected_ = false;
  }

  static void OnConnectionChanged(GObject*, gboolean connected, gpointer self) {
    static_cast<StatusNotifierTray*>(self)->connected_ = connected != FALSE;
  }

  static constexpr int kAttempts = 3;
  static constexpr int kAttemptWaitMs = 1500;

  const AppIndicatorLibrary& library_;
  GDBusConnection* bus_ = nullptr;
  TrayTarget target_;
  std::string tip_;
  std::vector<TrayMenuEntry> entries_;
  std::unique_ptr<TrayMenu> menu_;
  std::string iconDirectory_;
  std::string iconFile_;
  GObject* indicator_ = nullptr;
  bool connected_ = false;
};

}  // namespace

std::unique_ptr<TrayBackend> CreateStatusNotifierTray(const TrayTarget& target, GdkPixbuf* icon, const std::string& tip,
                                                      const std::vector<TrayMenuEntry>& menu) {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus == nullptr) return nullptr;
  std::unique_ptr<TrayBackend> tray;
  const AppIndicatorLibrary* library = StatusNotifierHostRegistered(bus) ? AppIndicatorLibrary::Get() : nullptr;
  if (library != nullptr) tray = std::make_unique<StatusNotifierTray>(*library, bus, target, icon, tip, menu);
  g_object_unref(bus);
  return tray;
}

}  // namespace platform::detail
