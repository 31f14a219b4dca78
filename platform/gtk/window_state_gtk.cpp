// Placement, minimised state, minimum size and full screen of top-level windows on GTK.
#include <gtk/gtk.h>

#include "platform/gtk/display_x11.h"
#include "platform/gtk/window_impl.h"
#include "platform/window_state.h"

namespace platform {

using detail::Kind;
using detail::WindowImpl;

namespace {

// Yields the window only when its handle names a top-level window that still has its widget, so
// every function here does nothing, or reports failure, for controls, overlays, native children
// and unknown handles.
WindowImpl* TopLevel(WindowHandle window) {
  WindowImpl* impl = WindowImpl::Of(window);
  return impl != nullptr && impl->widget != nullptr && impl->kind == Kind::topLevel ? impl : nullptr;
}

}  // namespace

bool IsIconic(WindowHandle window) {
  WindowImpl* impl = TopLevel(window);
  if (impl == nullptr) return false;
  // The GdkWindow exists only once the widget is realised; before that the window counts as not
  // minimised.
  GdkWindow* native = gtk_widget_get_window(impl->widget);
  return native != nullptr && (gdk_window_get_state(native) & GDK_WINDOW_STATE_ICONIFIED) != 0;
}

bool GetWindowPlacement(WindowHandle window, WindowPlacement& placement) {
  WindowImpl* impl = TopLevel(window);
  if (impl == nullptr) return false;
  placement = WindowPlacement{};
  // rect is the current screen position and size, so the normal position reported is wherever the
  // window is now.
  placement.normalPosition = impl->rect;
  // Minimised takes precedence over visibility: an iconified window reports showMinimized even if
  // visible is false.
  placement.showCommand = IsIconic(window) ? sw::showMinimized : impl->visible ? sw::showNormal : sw::hide;
  return true;
}

bool SetWindowPlacement(WindowHandle window, const WindowPlacement& placement) {
  WindowImpl* impl = TopLevel(window);
  if (impl == nullptr) return false;
  detail::PlaceWindow(*impl, placement.normalPosition);
  // PlaceWindow delivers wm::move and wm::size to the object, so the widget is checked again
  // before it is used.
  if (impl->widget == nullptr) return true;
  switch (placement.showCommand) {
    case sw::hide:
      detail::SetVisible(*impl, false);
      break;
    // Both minimise commands show the window first, then ask the window manager to iconify it.
    case sw::showMinimized:
    case sw::minimize:
      detail::SetVisible(*impl, true);
      gtk_window_iconify(GTK_WINDOW(impl->widget));
      break;
    // Any other command shows the window and restores it from the minimised state.
    default:
      detail::SetVisible(*impl, true);
      gtk_window_deiconify(GTK_WINDOW(impl->widget));
      break;
  }
  return true;
}

void SetMinimumTrackSize(WindowHandle window, Size minimum) {
  WindowImpl* impl = TopLevel(window);
  if (impl == nullptr) return;
  impl->minimumTrack = minimum;
  // The client area asks for no more than the minimum, so the window may shrink to it.
  gtk_widget_set_size_request(impl->client, minimum.cx, minimum.cy);
  GdkGeometry geometry{};
  geometry.min_width = minimum.cx;
  geometry.min_height = minimum.cy;
  gtk_window_set_geometry_hints(GTK_WINDOW(impl->widget), nullptr, &geometry, GDK_HINT_MIN_SIZE);
}

void SetMaximizedHint(WindowHandle window, bool maximized) {
  WindowImpl* impl = TopLevel(window);
  if (impl == nullptr) return;
  impl->wantMaximized = maximized;
  // The wish is kept in wantMaximized either way; only a window manager that maximises by itself
  // is asked to do it.
  if (!detail::WindowManagerMaximizes(gtk_widget_get_display(impl->widget))) return;
  if (maximized) {
    gtk_window_maximize(GTK_WINDOW(impl->widget));
  } else {
    gtk_window_unmaximize(GTK_WINDOW(impl->widget));
  }
}

void SetFullScreenHint(WindowHandle window, bool fullScreen) {
  WindowImpl* impl = TopLevel(window);
  if (impl == nullptr) return;
  impl->wantFullScreen = fullScreen;
  // Unlike maximising, full screen is asked of the window manager whatever the display.
  if (fullScreen) {
    gtk_window_fullscreen(GTK_WINDOW(impl->widget));
  } else {
    gtk_window_unfullscreen(GTK_WINDOW(impl->widget));
  }
}

}  // namespace platform
