// Screen queries on GTK: the pointer's position, the window under a point, the work area
// and the screen metrics.
#include <gtk/gtk.h>

#include "platform/gtk/window_impl.h"
#include "platform/window_state.h"

namespace platform {

using detail::WindowImpl;

namespace {

// The primary monitor, else the first one; none without a display.
GdkMonitor* PrimaryMonitor() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return nullptr;
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  return monitor != nullptr ? monitor : gdk_display_get_monitor(display, 0);
}

// The primary monitor's rectangle; empty without one.
GdkRectangle PrimaryMonitorGeometry() {
  GdkRectangle area{0, 0, 0, 0};
  if (GdkMonitor* monitor = PrimaryMonitor()) gdk_monitor_get_geometry(monitor, &area);
  return area;
}

}  // namespace

bool GetCursorPos(Point& point) {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return false;
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
  if (pointer == nullptr) return false;
  gint x = 0;
  gint y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  point = {x, y};
  return true;
}

WindowHandle WindowFromPoint(Point point) {
  for (auto it = detail::TopLevels().rbegin(); it != detail::TopLevels().rend(); ++it) {
    WindowImpl& top = **it;
    if (!top.visible || top.widget == nullptr || !top.rect.Contains(point)) continue;
    const Point client{point.x - top.rect.left, point.y - top.rect.top};
    if (!detail::TakesInputAt(top, client)) continue;
    return detail::HandleOf(detail::HitTest(top, client));
  }
  return nullptr;
}

Rect GetWorkArea() {
  GdkMonitor* monitor = PrimaryMonitor();
  if (monitor == nullptr) return {};
  GdkRectangle area{};
  gdk_monitor_get_workarea(monitor, &area);
  return {area.x, area.y, area.x + area.width, area.y + area.height};
}

// The window system draws no frame that we could know of before it shows the window.
bool AdjustWindowRect(Rect&, std::uint32_t, bool) { return true; }

int GetSystemMetrics(int index) {
  switch (index) {
    case sm::cxScreen:
      return PrimaryMonitorGeometry().width;
    case sm::cyScreen:
      return PrimaryMonitorGeometry().height;
    case sm::cxIcon:
    case sm::cyIcon:
      return 32;
    default:
      return 0;
  }
}

}  // namespace platform
