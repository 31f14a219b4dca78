// The bounding shape of a top-level window on X11 (GDK does not reshape top-level windows
// itself). Kept apart because the X headers define names like None and Bool.
#include "platform/gtk/shape_x11.h"

#include <gdk/gdkx.h>
// After the X headers that gdkx.h brings.
#include <X11/extensions/shape.h>

#include <vector>

namespace platform::detail {

void SetBoundingShape(GtkWidget* window, const cairo_region_t* shape) {
  GdkWindow* native = gtk_widget_get_window(window);
  if (native == nullptr || !GDK_IS_X11_WINDOW(native)) return;
  Display* display = GDK_WINDOW_XDISPLAY(native);
  const ::Window xid = GDK_WINDOW_XID(native);
  if (shape == nullptr) {
    XShapeCombineMask(display, xid, ShapeBounding, 0, 0, None, ShapeSet);
    return;
  }
  // The shape is in the window's units; the X server counts device pixels.
  const int scale = gdk_window_get_scale_factor(native);
  const int count = cairo_region_num_rectangles(shape);
  std::vector<XRectangle> rectangles(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    cairo_rectangle_int_t rectangle;
    cairo_region_get_rectangle(shape, i, &rectangle);
    rectangles[static_cast<std::size_t>(i)] =
        XRectangle{static_cast<short>(rectangle.x * scale), static_cast<short>(rectangle.y * scale),
                   static_cast<unsigned short>(rectangle.width * scale),
                   static_cast<unsigned short>(rectangle.height * scale)};
  }
  XShapeCombineRectangles(display, xid, ShapeBounding, 0, 0, rectangles.data(), count, ShapeSet, YXBanded);
}

}  // namespace platform::detail
