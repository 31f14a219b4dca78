#pragma once
// An opaque reference to a native top-level or child window (HWND, GtkWidget*).
namespace platform {
struct NativeWindow;
using WindowHandle = NativeWindow*;
}  // namespace platform
