/*
 * Pointer shapes on GTK. Each system shape maps to a named cursor that is made once and kept. The
 * shape set last is remembered, and it is put on the top-level window that lies under the pointer.
 */
#include <gtk/gtk.h>

#include "platform/cursor.h"
#include "platform/gtk/window_impl.h"

namespace platform {
namespace {
// The cursor set last, returned as the previous one by the next SetCursor call.
CursorHandle g_current = nullptr;
}

CursorHandle LoadSystemCursor(SystemCursor shape) {
  const char* name = "default";
  switch (shape) {
    case SystemCursor::arrow:
      name = "default";
      break;
    case SystemCursor::sizeWestEast:
      name = "ew-resize";
      break;
    case SystemCursor::sizeNorthSouth:
      name = "ns-resize";
      break;
    case SystemCursor::sizeNorthWestSouthEast:
      name = "nwse-resize";
      break;
    case SystemCursor::sizeNorthEastSouthWest:
      name = "nesw-resize";
      break;
    case SystemCursor::hand:
      name = "pointer";
      break;
  }
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return nullptr;
  // Made once and kept for the life of the program, like Windows' shared cursors.
  static GdkCursor* cursors[6] = {};
  // Each shape has its own slot, found by its enum value. When there is no display, the function
  // returns before a slot is touched, so nothing is stored.
  GdkCursor*& cursor = cursors[static_cast<int>(shape)];
  // GDK returns null for a name the cursor theme lacks; the slot then stays empty and is tried
  // again on the next call.
  if (cursor == nullptr) cursor = gdk_cursor_new_from_name(display, name);
  return reinterpret_cast<CursorHandle>(cursor);
}

// The cursor goes on the whole GdkWindow of the top-level under the pointer. With no such window
// it is only remembered.
CursorHandle SetCursor(CursorHandle cursor) {
  const CursorHandle previous = g_current;
  g_current = cursor;
  detail::WindowImpl* top = detail::PointerTopLevel();
  if (top != nullptr && top->widget != nullptr) {
    if (GdkWindow* window = gtk_widget_get_window(top->widget)) {
      gdk_window_set_cursor(window, reinterpret_cast<GdkCursor*>(cursor));
    }
  }
  return previous;
}

}  // namespace platform
