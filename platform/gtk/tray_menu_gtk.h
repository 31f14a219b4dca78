#pragma once
// The notification-area icon's menu as a GtkMenu: the given entries, optionally headed by a
// "show" entry and a separator.
#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/tray_icon.h"

namespace platform::detail {

class TrayMenu {
 public:
  // `chosen` gets an entry's command, or std::nullopt for the "show" entry.
  TrayMenu(const std::vector<TrayMenuEntry>& entries, const std::optional<std::string>& showEntry,
           std::function<void(std::optional<int>)> chosen);
  TrayMenu(const TrayMenu&) = delete;
  TrayMenu& operator=(const TrayMenu&) = delete;
  ~TrayMenu();

  GtkMenu* Menu() const { return GTK_MENU(menu_); }
  // The "show" entry (nullptr without one).
  GtkWidget* ShowItem() const { return showItem_; }

 private:
  static void OnActivate(GtkMenuItem* item, gpointer self);

  GtkWidget* menu_ = nullptr;
  GtkWidget* showItem_ = nullptr;
  std::function<void(std::optional<int>)> chosen_;
};

}  // namespace platform::detail
