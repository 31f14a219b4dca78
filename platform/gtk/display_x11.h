#pragma once
// Which window system a widget's display is: X11 honours the positions a program asks for
// its top-level windows; Wayland compositors place them themselves.
#include <gtk/gtk.h>

namespace platform::detail {

bool IsX11Display(GdkDisplay* display);
// Whether a window manager on the display maximises windows when asked (on X11: one that
// says so; a bare X server has none).
bool WindowManagerMaximizes(GdkDisplay* display);

}  // namespace platform::detail
