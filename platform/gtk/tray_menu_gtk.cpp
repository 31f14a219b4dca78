/*
 * Builds a GtkMenu of plain-label items and turns each activation into one call of the `chosen`
 * callback: the optional show entry reports std::nullopt, and every other item reports the command
 * stored on its widget under kCommandKey. The menu is sunk and held by this object until the
 * destructor, which disconnects the item handlers that point at this object before destroying the
 * menu and dropping its reference.
 */
#include "platform/gtk/tray_menu_gtk.h"

#include <utility>

namespace platform::detail {
namespace {

constexpr char kCommandKey[] = "launcher-tray-command";

GtkWidget* AppendItem(GtkWidget* menu, const std::string& text) {
  // Plain labels: an underscore in a configured text is shown, not taken as a mnemonic.
  GtkWidget* item = gtk_menu_item_new_with_label(text.c_str());
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
  gtk_widget_show(item);
  return item;
}

}  // namespace

TrayMenu::TrayMenu(const std::vector<TrayMenuEntry>& entries, const std::optional<std::string>& showEntry,
                   std::function<void(std::optional<int>)> chosen)
    : chosen_(std::move(chosen)) {
  // g_object_ref_sink turns the new menu's floating reference into one owned here, released by the
  // destructor's g_object_unref after gtk_widget_destroy.
  menu_ = GTK_WIDGET(g_object_ref_sink(gtk_menu_new()));
  if (showEntry) {
    showItem_ = AppendItem(menu_, *showEntry);
    g_signal_connect(showItem_, "activate", G_CALLBACK(OnActivate), this);
    GtkWidget* separator = gtk_separator_menu_item_new();
    gtk_menu_shell_append(GTK_MENU_SHELL(menu_), separator);
    gtk_widget_show(separator);
  }
  for (const TrayMenuEntry& entry : entries) {
    GtkWidget* item = AppendItem(menu_, entry.text);
    // The command rides as pointer-sized object data; GINT_TO_POINTER and GPOINTER_TO_INT
    // round-trip any int, including 0 and negative values.
    g_object_set_data(G_OBJECT(item), kCommandKey, GINT_TO_POINTER(entry.command));
    g_signal_connect(item, "activate", G_CALLBACK(OnActivate), this);
  }
}

TrayMenu::~TrayMenu() {
  GList* items = gtk_container_get_children(GTK_CONTAINER(menu_));
  // Each item's handler carries this object as its data, so disconnecting by data removes exactly
  // the handlers that would call into it.
  for (GList* item = items; item != nullptr; item = item->next) g_signal_handlers_disconnect_by_data(item->data, this);
  g_list_free(items);
  gtk_widget_destroy(menu_);
  g_object_unref(menu_);
}

void TrayMenu::OnActivate(GtkMenuItem* item, gpointer self) {
  auto* menu = static_cast<TrayMenu*>(self);
  // The show item carries no command data, so it is told apart by identity rather than by a stored
  // value.
  if (GTK_WIDGET(item) == menu->showItem_) {
    menu->chosen_(std::nullopt);
  } else {
    menu->chosen_(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), kCommandKey)));
  }
}

}  // namespace platform::detail
