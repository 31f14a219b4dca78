// Kept apart because the X headers define names like None and Bool.
#include "platform/gtk/display_x11.h"

#include <gdk/gdkx.h>

namespace platform::detail {

bool IsX11Display(GdkDisplay* display) { return display != nullptr && GDK_IS_X11_DISPLAY(display); }

bool WindowManagerMaximizes(GdkDisplay* display) {
  if (display == nullptr) return false;
  if (!GDK_IS_X11_DISPLAY(display)) return true;
  return gdk_x11_screen_supports_net_wm_hint(gdk_display_get_default_screen(display),
                                             gdk_atom_intern_static_string("_NET_WM_STATE_MAXIMIZED_VERT")) != FALSE;
}

}  // namespace platform::detail
