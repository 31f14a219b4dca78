// Popup menus on GTK: a GtkMenu shown at a screen point, run until it closes, like
// TrackPopupMenu; the choice is posted to the owner as a command afterwards.
#include <gtk/gtk.h>

#include "platform/gtk/window_impl.h"
#include "platform/popup_menu.h"

namespace platform {
namespace {

// Key under which each menu item stores its command id as GObject data; OnActivate reads it back.
constexpr char kIdKey[] = "launcher-command";

// Built on the heap by Track and freed by DeliverCommand, so the owner and id outlive Track's
// stack frame until the idle callback runs.
struct PostedCommand {
  WindowHandle owner;
  int id;
};

// Runs once from an idle source, which G_SOURCE_REMOVE ends. The owner is checked first because it
// may have been destroyed while the idle was pending. The id goes out as the command's wParam.
gboolean DeliverCommand(gpointer data) {
  auto* command = static_cast<PostedCommand*>(data);
  if (IsWindow(command->owner)) SendWindowMessage(command->owner, wm::command, static_cast<std::uintptr_t>(command->id));
  delete command;
  return G_SOURCE_REMOVE;
}

}  // namespace

// State shared between Track's nested loop and the GTK callbacks: chosen stays 0 until an item is
// activated, open ends the loop, and at is the point Position reads.
struct PopupMenu::Native {
  GtkWidget* menu = nullptr;
  int chosen = 0;
  bool open = false;
  Point at;

  static void OnActivate(GtkMenuItem* item, gpointer self) {
    static_cast<Native*>(self)->chosen = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), kIdKey));
  }
  // Deactivate fires whether an item was picked or the menu was dismissed, so it always ends
  // Track's loop.
  static void OnDeactivate(GtkMenuShell*, gpointer self) { static_cast<Native*>(self)->open = false; }
  // gtk_menu_popup calls this to place the menu; pushIn TRUE lets GTK shift the menu so it stays
  // on screen.
  static void Position(GtkMenu*, gint* x, gint* y, gboolean* pushIn, gpointer self) {
    *x = static_cast<Native*>(self)->at.x;
    *y = static_cast<Native*>(self)->at.y;
    *pushIn = TRUE;
  }
};

// The new menu's floating reference is sunk, so this object owns it until the destructor's unref.
PopupMenu::PopupMenu() : native_(std::make_unique<Native>()) {
  native_->menu = GTK_WIDGET(g_object_ref_sink(gtk_menu_new()));
  g_signal_connect(native_->menu, "deactivate", G_CALLBACK(Native::OnDeactivate), native_.get());
}

// Handlers bound to native_ are disconnected before destruction, so no signal raised during
// teardown reaches it.
PopupMenu::~PopupMenu() {
  g_signal_handlers_disconnect_by_data(native_->menu, native_.get());
  gtk_widget_destroy(native_->menu);
  g_object_unref(native_->menu);
}

// An id of 0 is indistinguishable from "nothing chosen" in Track, so such an item posts no
// command.
bool PopupMenu::Append(int id, const std::string& text) {
  GtkWidget* item = gtk_menu_item_new_with_label(text.c_str());
  g_object_set_data(G_OBJECT(item), kIdKey, GINT_TO_POINTER(id));
  g_signal_connect(item, "activate", G_CALLBACK(Native::OnActivate), native_.get());
  gtk_menu_shell_append(GTK_MENU_SHELL(native_->menu), item);
  gtk_widget_show(item);
  return true;
}

bool PopupMenu::Track(WindowHandle owner, Point screen) {
  Native& native = *native_;
  // Reset before every popup so that a choice from an earlier run is not posted again.
  native.chosen = 0;
  native.at = screen;
  native.open = true;
  // Positioned by screen point, which works for an owner that is hidden too (the tray's).
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_menu_popup(GTK_MENU(native.menu), nullptr, nullptr, Native::Position, &native, 0, gtk_get_current_event_time());
  G_GNUC_END_IGNORE_DEPRECATIONS
  if (!gtk_widget_get_visible(native.menu)) return false;
  while (native.open) gtk_main_iteration_do(TRUE);
  if (native.chosen != 0) g_idle_add(DeliverCommand, new PostedCommand{owner, native.chosen});
  // True whenever the menu showed, chosen or not; false only when it failed to become visible.
  return true;
}

}  // namespace platform
