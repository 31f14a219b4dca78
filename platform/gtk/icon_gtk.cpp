// The program's icon on GTK: the design of the Windows icon resource (a round green badge
// with a light ring and a white play mark), drawn once at 48 pixels.
#include <gtk/gtk.h>

#include <cmath>

#include "platform/gtk/window_impl.h"
#include "platform/icon.h"

namespace platform {
namespace {

constexpr int kIconSize = 48;

// A 48-pixel surface holds a disc of radius 21 centred at (24, 24), filled and then ringed by a
// 2.6-pixel stroke, half of it inside. The triangle's corners are given on a 256 grid and scaled:
// (100, 78), (100, 178) and (184, 128) become (18.75, 14.625), (18.75, 33.375) and (34.5, 24), a
// mark pointing right.
GdkPixbuf* DrawBadge() {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kIconSize, kIconSize);
  cairo_t* cr = cairo_create(surface);
  const double centre = kIconSize / 2.0;
  cairo_arc(cr, centre, centre, centre - 3, 0, 2 * M_PI);
  cairo_set_source_rgb(cr, 0x1d / 255.0, 0x7a / 255.0, 0x3a / 255.0);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 2.6);
  cairo_set_source_rgb(cr, 0xd8 / 255.0, 0xf3 / 255.0, 0xdc / 255.0);
  cairo_stroke(cr);
  cairo_move_to(cr, kIconSize * 100.0 / 256, kIconSize * 78.0 / 256);
  cairo_line_to(cr, kIconSize * 100.0 / 256, kIconSize * 178.0 / 256);
  cairo_line_to(cr, kIconSize * 184.0 / 256, kIconSize * 128.0 / 256);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
  cairo_destroy(cr);
  // The pixels are copied into a pixbuf, so the surface can be destroyed straight after.
  GdkPixbuf* pixbuf = gdk_pixbuf_get_from_surface(surface, 0, 0, kIconSize, kIconSize);
  cairo_surface_destroy(surface);
  return pixbuf;
}

}  // namespace

IconHandle LoadProgramIcon() {
  // The badge is drawn on the first call only. Every call returns that same pixbuf, which is never
  // freed.
  static GdkPixbuf* const icon = DrawBadge();
  return reinterpret_cast<IconHandle>(icon);
}

void SetWindowIcon(WindowHandle window, IconHandle icon, bool) {
  detail::WindowImpl* impl = detail::WindowImpl::Of(window);
  // Only top-level windows get an icon; the boolean parameter is not used.
  if (impl == nullptr || impl->widget == nullptr || impl->kind != detail::Kind::topLevel || icon == nullptr) return;
  gtk_window_set_icon(GTK_WINDOW(impl->widget), reinterpret_cast<GdkPixbuf*>(icon));
}

// The icon is painted at its own 48-pixel size with its top-left corner at (x, y). Nothing is
// drawn when the device context has no cairo context.
void DrawIcon(DeviceContext& dc, int x, int y, IconHandle icon) {
  cairo_t* cr = dc.Handle() != nullptr ? dc.Handle()->cr : nullptr;
  if (cr == nullptr || icon == nullptr) return;
  cairo_save(cr);
  gdk_cairo_set_source_pixbuf(cr, reinterpret_cast<GdkPixbuf*>(icon), x, y);
  cairo_paint(cr);
  cairo_restore(cr);
}

}  // namespace platform
