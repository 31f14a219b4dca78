#include <gtk/gtk.h>

#include "platform/message_box.h"

namespace platform {
namespace {

// GTK's own button labels in the player's language: GTK binds its "gtk30" message
// domain and sets the locale from the environment when it initialises.
const char* GtkLabel(const char* msgid) { return g_dgettext("gtk30", msgid); }

}  // namespace

int ShowMessageBox(WindowHandle owner, const std::string& text, const std::string& caption,
                   unsigned type) {
  // The owner may be a window inside a top-level one (a control, a popup laid over its
  // owner): the box belongs to that top-level window.
  GtkWidget* ownerWidget = owner != nullptr ? gtk_widget_get_toplevel(reinterpret_cast<GtkWidget*>(owner)) : nullptr;
  GtkWindow* parent = ownerWidget != nullptr && GTK_IS_WINDOW(ownerWidget) ? GTK_WINDOW(ownerWidget) : nullptr;
  const bool offersCancel = (type & 0xF) == mb::okCancel;
  GtkWidget* dialog = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, GTK_MESSAGE_OTHER,
                                             GTK_BUTTONS_NONE, "%s", text.c_str());
  gtk_dialog_add_button(GTK_DIALOG(dialog), GtkLabel("_OK"), GTK_RESPONSE_OK);
  if (offersCancel) gtk_dialog_add_button(GTK_DIALOG(dialog), GtkLabel("_Cancel"), GTK_RESPONSE_CANCEL);
  const bool cancelIsDefault = offersCancel && (type & mb::defButton2) != 0;
  gtk_dialog_set_default_response(GTK_DIALOG(dialog),
                                  cancelIsDefault ? GTK_RESPONSE_CANCEL : GTK_RESPONSE_OK);
  gtk_window_set_title(GTK_WINDOW(dialog), caption.c_str());
  gtk_window_set_position(GTK_WINDOW(dialog), parent != nullptr ? GTK_WIN_POS_CENTER_ON_PARENT
                                                                 : GTK_WIN_POS_CENTER);
  gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
  const int response = gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  // Let the window system see the box go before anything else happens.
  while (gtk_events_pending()) gtk_main_iteration();
  if (response == GTK_RESPONSE_OK) return kIdOk;
  return offersCancel ? kIdCancel : kIdOk;
}

}  // namespace platform
