#pragma once
// A window made by another component, taken in as a child window of ours: the windows
// move, show, hide, focus and destroy it through the window functions like any other
// child, while it gets its own pointer and keyboard input from the window system (keys
// after the dialogs' pre-translation has seen them).
//
// GTK only: the web view is a widget that must be placed in our window's client area. On
// Windows a hosted control lives in a native child window already, which the window
// functions reach directly; that backend has no implementation of this.
#include <cstdint>

#include "platform/geometry.h"
#include "platform/window.h"

namespace platform {

// Makes `native` (a GtkWidget*) the native window of `window`, a child of `parent` at
// `rect` (parent's client coordinates) with control identifier `id`; visible when `style`
// has ws::visible. False when the parent is not one of our windows or `window` already
// has a native window. Destroying `window` (or its parent) destroys the widget.
bool AttachNativeChild(Window& window, void* native, WindowHandle parent, const Rect& rect, int id,
                       std::uint32_t style);

}  // namespace platform
