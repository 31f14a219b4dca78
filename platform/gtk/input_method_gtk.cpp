#include "platform/gtk/input_method.h"

#include <gtk/gtk.h>

namespace platform {

std::string InputMethodModule() {
  // A multi-context chooses its module the first time it is used, as an entry's does.
  GtkIMContext* context = gtk_im_multicontext_new();
  gtk_im_context_focus_in(context);
  const char* id = gtk_im_multicontext_get_context_id(GTK_IM_MULTICONTEXT(context));
  std::string module = id != nullptr ? id : "";
  gtk_im_context_focus_out(context);
  g_object_unref(context);
  return module;
}

}  // namespace platform
