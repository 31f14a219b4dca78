// What a top-level window shows: its layer (layered windows) or its background, painting
// and controls, with the popups laid over it composed on top, their colour-keyed pixels
// made see-through. Where a compositing manager runs, the result keeps its per-pixel alpha;
// elsewhere the window is shaped to its visible pixels. Pixels with alpha 0 take no input.
// The window's own surfaces have the window's scale factor (device pixels per unit), so
// that text and pages are drawn at the screen's resolution; shapes stay in units.
#include <gtk/gtk.h>

#include <algorithm>
#include <cstring>

#include "platform/gtk/shape_x11.h"
#include "platform/gtk/window_impl.h"
#include "platform/layered_window.h"

namespace platform {
namespace detail {
namespace {

// A surface of `width` x `height` units at `scale` device pixels per unit.
cairo_surface_t* EnsureSurface(cairo_surface_t*& surface, int width, int height, int scale) {
  // Reuses the surface only when its device-pixel size matches; e.g. 100x50 units at scale 2 needs
  // 200x100. A reused surface keeps its old pixels, which lets callers redraw just a clip.
  if (surface != nullptr && cairo_image_surface_get_width(surface) == width * scale &&
      cairo_image_surface_get_height(surface) == height * scale) {
    return surface;
  }
  if (surface != nullptr) cairo_surface_destroy(surface);
  surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width * scale, height * scale);
  cairo_surface_set_device_scale(surface, scale, scale);
  return surface;
}

// Only the horizontal scale is read; anything below 1 counts as 1.
int ScaleOf(cairo_surface_t* surface) {
  double x = 1;
  double y = 1;
  cairo_surface_get_device_scale(surface, &x, &y);
  return x >= 1 ? static_cast<int>(x) : 1;
}

// ARGB32 rows are addressed through the stride, which may exceed width*4; each pixel is a
// native-endian word with alpha in the top byte.
std::uint32_t* Row(cairo_surface_t* surface, int y) {
  return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface) +
                                          static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(surface));
}

// A rectangle clipped to (0, 0, width, height).
GdkRectangle Within(GdkRectangle area, int width, int height) {
  // E.g. area {-5, 10, 20, 20} in 100x100 gives {0, 10, 15, 20}; no overlap gives an empty
  // rectangle.
  GdkRectangle bounds{0, 0, width, height};
  GdkRectangle result{0, 0, 0, 0};
  if (!gdk_rectangle_intersect(&area, &bounds, &result)) return GdkRectangle{0, 0, 0, 0};
  return result;
}

// Background, painting, then the controls (ours drawn by their owner, any other widget by
// GTK), all in the window's client coordinates.
void PaintWindowContent(WindowImpl& impl, cairo_t* cr) {
  NativeDC native;
  native.cr = cr;
  DeviceContext dc(&native);
  // paintCr exposes the context to paint handlers only for the duration of these two deliveries.
  impl.paintCr = cr;
  Deliver(impl, wm::eraseBackground, reinterpret_cast<std::uintptr_t>(&dc), 0);
  // Painting is skipped when the window has lost its widget.
  if (impl.widget != nullptr) Deliver(impl, wm::paint);
  impl.paintCr = nullptr;
  if (impl.client == nullptr) return;
  // The returned list is a copy that the caller owns; it is freed after the loop.
  GList* children = gtk_container_get_children(GTK_CONTAINER(impl.client));
  for (GList* item = children; item != nullptr; item = item->next) {
    auto* child = static_cast<GtkWidget*>(item->data);
    if (!gtk_widget_get_visible(child)) continue;
    WindowImpl* control = WindowImpl::Of(reinterpret_cast<WindowHandle>(child));
    // Overlays are left out here because DrawTopLevel composes them over the whole frame
    // separately.
    if (control != nullptr && control->kind == Kind::overlay) continue;
    // Translating and clipping lets DrawControl work in control-local coordinates without spilling
    // outside its rect; save/restore undoes both afterwards.
    if (control != nullptr && control->kind == Kind::control) {
      cairo_save(cr);
      cairo_translate(cr, control->rect.left, control->rect.top);
      cairo_rectangle(cr, 0, 0, control->rect.Width(), control->rect.Height());
      cairo_clip(cr);
      DrawControl(*control, cr);
      cairo_restore(cr);
    } else {
      gtk_container_propagate_draw(GTK_CONTAINER(impl.client), child, cr);
    }
  }
  g_list_free(children);
}

// A drawing context on `surface` limited to `area`, whose pixels it has made transparent.
cairo_t* ClearedContext(cairo_surface_t* surface, GdkRectangle area) {
  // The clip stays on the returned context, so later drawing is confined to area. CLEAR makes the
  // pixels fully transparent, and OVER is restored for normal drawing.
  cairo_t* cr = cairo_create(surface);
  cairo_rectangle(cr, area.x, area.y, area.width, area.height);
  cairo_clip(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  return cr;
}

// Pixels of exactly the key colour become transparent (`area` in units).
void KeyOut(cairo_surface_t* surface, GdkRectangle area, Colour key) {
  // Only fully opaque pixels can match. In premultiplied ARGB, a translucent pixel of the key
  // colour has different bits. E.g. key (255, 0, 0) gives 0xFFFF0000.
  const std::uint32_t keyPixel =
      0xFF000000u | (std::uint32_t{RedOf(key)} << 16) | (std::uint32_t{GreenOf(key)} << 8) | BlueOf(key);
  const int scale = ScaleOf(surface);
  // Flush before touching pixels directly and mark dirty afterwards, so cairo does not work from
  // stale state.
  cairo_surface_flush(surface);
  // area is in units while the loops run in device pixels; e.g. area.y 2, height 3, scale 2 covers
  // rows 4 to 9.
  for (int y = area.y * scale; y < (area.y + area.height) * scale; ++y) {
    std::uint32_t* row = Row(surface, y);
    for (int x = area.x * scale; x < (area.x + area.width) * scale; ++x) {
      if (row[x] == keyPixel) row[x] = 0;
    }
  }
  cairo_surface_mark_dirty(surface);
}

// Paints the overlay into its cached surface keyed, which HitTest later samples, then draws it
// onto the frame at the overlay's position.
void ComposeOverlay(WindowImpl& overlay, cairo_t* frame, GdkRectangle clip, int scale) {
  const int width = overlay.rect.Width();
  const int height = overlay.rect.Height();
  if (width <= 0 || height <= 0) return;
  cairo_surface_t* surface = EnsureSurface(overlay.keyed, width, height, scale);
  // The clip is moved into the overlay's coordinates; e.g. clip.x 50 with overlay left 40 gives
  // 10, then it is cut to the overlay's size.
  GdkRectangle area =
      Within({clip.x - overlay.rect.left, clip.y - overlay.rect.top, clip.width, clip.height}, width, height);
  // An overlay outside the damaged area keeps its earlier keyed content untouched.
  if (area.width == 0 || area.height == 0) return;
  cairo_t* cr = ClearedContext(surface, area);
  PaintWindowContent(overlay, cr);
  cairo_destroy(cr);
  if (overlay.colourKeyed) KeyOut(surface, area, overlay.colourKey);
  cairo_save(frame);
  cairo_set_source_surface(frame, surface, overlay.rect.left, overlay.rect.top);
  cairo_paint(frame);
  cairo_restore(frame);
}

// Clearing shapeIdle first lets the next UpdateShape schedule a fresh idle. The input shape is
// always set. The bounding shape is set only without compositing, where alpha cannot show
// transparency; otherwise null removes it.
gboolean ApplyShape(gpointer data) {
  auto* top = static_cast<WindowImpl*>(data);
  top->shapeIdle = 0;
  if (top->widget == nullptr || top->shape == nullptr) return G_SOURCE_REMOVE;
  gtk_widget_input_shape_combine_region(top->widget, top->shape);
  SetBoundingShape(top->widget, top->shapeComposited ? nullptr : top->shape);
  return G_SOURCE_REMOVE;
}

// The units that take input (alpha above 0 at their first device pixel) within `clip`,
// merged into the window's shape.
void UpdateShape(WindowImpl& top, GdkRectangle clip, bool composited) {
  cairo_surface_t* frame = top.composed;
  const int scale = ScaleOf(frame);
  // Starts from the old shape minus the clip, so units outside the damaged area keep their shape
  // and only the clip is rebuilt.
  cairo_region_t* shape = top.shape != nullptr ? cairo_region_copy(top.shape) : cairo_region_create();
  cairo_region_subtract_rectangle(shape, &clip);
  // Each unit is judged by its first device pixel: row y*scale, column x*scale.
  for (int y = clip.y; y < clip.y + clip.height; ++y) {
    const std::uint32_t* row = Row(frame, y * scale);
    auto opaque = [&](int x) { return (row[x * scale] >> 24) != 0; };
    int x = clip.x;
    // Consecutive opaque units form one rectangle one unit tall; e.g. opaque units 3 to 5 on row y
    // add {3, y, 3, 1}.
    while (x < clip.x + clip.width) {
      if (!opaque(x)) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < clip.x + clip.width && opaque(x)) ++x;
      const cairo_rectangle_int_t run{start, y, x - start, 1};
      cairo_region_union_rectangle(shape, &run);
    }
  }
  // Also counts as changed when no shape has been applied yet. The new copy replaces top.shape
  // even when it is equal.
  const bool changed = top.shape == nullptr || !cairo_region_equal(shape, top.shape) || !top.shapeApplied;
  if (top.shape != nullptr) cairo_region_destroy(top.shape);
  top.shape = shape;
  if (!changed) return;
  top.shapeApplied = true;
  top.shapeComposited = composited;
  // Applied once the paint cycle is over.
  if (top.shapeIdle == 0) top.shapeIdle = g_idle_add(ApplyShape, &top);
}

// Without a compositing manager the window shows its pixels opaque, in their own colours.
void PaintOpaque(cairo_t* cr, cairo_surface_t* frame, GdkRectangle clip) {
  // Copies the clip into an RGB24 surface, undoing premultiplication so translucent pixels show
  // their own colour at full strength.
  const int scale = ScaleOf(frame);
  cairo_surface_t* opaque = cairo_image_surface_create(CAIRO_FORMAT_RGB24, clip.width * scale, clip.height * scale);
  cairo_surface_set_device_scale(opaque, scale, scale);
  cairo_surface_flush(opaque);
  for (int y = 0; y < clip.height * scale; ++y) {
    const std::uint32_t* from = Row(frame, clip.y * scale + y) + clip.x * scale;
    std::uint32_t* to = Row(opaque, y);
    for (int x = 0; x < clip.width * scale; ++x) {
      const std::uint32_t pixel = from[x];
      const std::uint32_t alpha = pixel >> 24;
      if (alpha == 0 || alpha == 255) {
        to[x] = pixel;
        continue;
      }
      // The channel is value*255/alpha, rounded; e.g. premultiplied 64 at alpha 128 gives (16320 +
      // 64) / 128 = 128. Alpha 0 and 255 were copied above, so this never divides by zero.
      auto channel = [&](int shift) { return (((pixel >> shift) & 0xFF) * 255 + alpha / 2) / alpha << shift; };
      to[x] = channel(16) | channel(8) | channel(0);
    }
  }
  cairo_surface_mark_dirty(opaque);
  cairo_set_source_surface(cr, opaque, clip.x, clip.y);
  cairo_paint(cr);
  cairo_surface_destroy(opaque);
}

// A window counts as layered once it has a layer from UpdateLayeredWindow, or when it has the
// layered style bit.
bool IsLayered(const WindowImpl& top) { return top.layer != nullptr || (top.exStyle & wsEx::layered) != 0; }

}  // namespace

// Composes only the damaged clip into the cached impl->composed, then copies that clip to GTK's
// context; TRUE stops further draw handlers.
gboolean DrawTopLevel(GtkWidget* widget, cairo_t* cr, WindowImpl* impl) {
  if (impl->widget == nullptr) return FALSE;
  const int width = gtk_widget_get_allocated_width(widget);
  const int height = gtk_widget_get_allocated_height(widget);
  GdkRectangle clip{};
  if (width <= 0 || height <= 0 || !gdk_cairo_get_clip_rectangle(cr, &clip)) return TRUE;
  clip = Within(clip, width, height);
  if (clip.width == 0 || clip.height == 0) return TRUE;
  const int scale = std::max(1, gtk_widget_get_scale_factor(widget));
  // Reallocation discards the cached pixels, so the clip must widen to the whole window.
  if (impl->composed != nullptr && (cairo_image_surface_get_width(impl->composed) != width * scale ||
                                    cairo_image_surface_get_height(impl->composed) != height * scale)) {
    // A new size or scale: everything is drawn again.
    clip = {0, 0, width, height};
  }
  cairo_surface_t* composed = EnsureSurface(impl->composed, width, height, scale);

  cairo_t* frame = ClearedContext(composed, clip);
  // A layer replaces all content. A layered window without a layer or colour key shows only its
  // overlays, transparent elsewhere.
  if (impl->layer != nullptr) {
    cairo_set_source_surface(frame, impl->layer, 0, 0);
    cairo_paint(frame);
  } else if (!IsLayered(*impl) || impl->colourKeyed) {
    PaintWindowContent(*impl, frame);
    if (impl->colourKeyed) KeyOut(composed, clip, impl->colourKey);
  }
  // The overlays are iterated over a copy, so a change to impl->overlays during painting does not
  // disturb the loop.
  for (WindowImpl* overlay : std::vector<WindowImpl*>(impl->overlays)) {
    if (overlay->visible && overlay->widget != nullptr) ComposeOverlay(*overlay, frame, clip, scale);
  }
  cairo_destroy(frame);
  cairo_surface_flush(composed);
  // Painting may have destroyed the window, so the widget is checked again before shaping.
  if (impl->widget == nullptr) return TRUE;

  GdkWindow* window = gtk_widget_get_window(widget);
  // Per-pixel alpha shows only with an RGBA visual and a running compositing manager; both are
  // required.
  const bool composited = window != nullptr &&
                          gdk_window_get_visual(window) == gdk_screen_get_rgba_visual(gtk_widget_get_screen(widget)) &&
                          gdk_screen_is_composited(gtk_widget_get_screen(widget));
  if (IsLayered(*impl)) UpdateShape(*impl, clip, composited);

  cairo_save(cr);
  cairo_rectangle(cr, clip.x, clip.y, clip.width, clip.height);
  cairo_clip(cr);
  // SOURCE replaces the destination pixels, alpha included, instead of blending them with what was
  // there.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  if (composited || !IsLayered(*impl)) {
    cairo_set_source_surface(cr, composed, 0, 0);
    cairo_paint(cr);
  } else {
    PaintOpaque(cr, composed, clip);
  }
  cairo_restore(cr);
  return TRUE;
}

bool TakesInputAt(const WindowImpl& top, Point client) {
  if (!Rect{0, 0, top.rect.Width(), top.rect.Height()}.Contains(client)) return false;
  // Non-layered windows, and layered ones not yet shaped, take input across their whole rectangle.
  if (!IsLayered(top) || top.shape == nullptr) return true;
  return cairo_region_contains_point(top.shape, client.x, client.y) != 0;
}

// Overlays are searched topmost first (the end of the list). Within one, its controls come first,
// then the overlay itself where its keyed pixel has nonzero alpha. Otherwise the top's controls,
// then the top.
WindowImpl* HitTest(WindowImpl& top, Point client) {
  auto controlAt = [](WindowImpl& window, Point point) -> WindowImpl* {
    for (auto it = window.children.rbegin(); it != window.children.rend(); ++it) {
      if ((*it)->visible && (*it)->rect.Contains(point)) return *it;
    }
    return nullptr;
  };
  for (auto it = top.overlays.rbegin(); it != top.overlays.rend(); ++it) {
    WindowImpl& overlay = **it;
    if (!overlay.visible || !overlay.rect.Contains(client)) continue;
    const Point inner{client.x - overlay.rect.left, client.y - overlay.rect.top};
    if (WindowImpl* control = controlAt(overlay, inner)) return control;
    // The overlay takes the pointer where it showed a pixel.
    if (overlay.keyed != nullptr) {
      const int scale = ScaleOf(overlay.keyed);
      const Point device{inner.x * scale, inner.y * scale};
      // The bounds are checked in device pixels, because keyed may have been sized before the
      // overlay's rect changed.
      if (device.x < cairo_image_surface_get_width(overlay.keyed) &&
          device.y < cairo_image_surface_get_height(overlay.keyed) &&
          (Row(overlay.keyed, device.y)[device.x] >> 24) != 0) {
        return &overlay;
      }
    }
  }
  if (WindowImpl* control = controlAt(top, client)) return control;
  return &top;
}

}  // namespace detail

using detail::Kind;
using detail::WindowImpl;

bool UpdateLayeredWindow(WindowHandle window, DeviceContext*, const Point* destination, const Size* size,
                         DeviceContext* source, const Point* sourcePoint, Colour, const BlendFunction&, unsigned) {
  WindowImpl* impl = WindowImpl::Of(window);
  if (impl == nullptr || impl->widget == nullptr || impl->kind != Kind::topLevel || source == nullptr ||
      (impl->exStyle & wsEx::layered) == 0) {
    return false;
  }
  cairo_surface_t* from = source->Handle()->selected;
  if (from == nullptr) return false;
  // Without a size, the layer takes the source surface's full size.
  const int width = size != nullptr ? size->cx : cairo_image_surface_get_width(from);
  const int height = size != nullptr ? size->cy : cairo_image_surface_get_height(from);
  if (width <= 0 || height <= 0) return false;
  // The window keeps its own copy, so the caller may delete its surface.
  cairo_surface_t* layer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(layer);
  // The caller may have written the source's pixels directly, so cairo is told they changed.
  cairo_surface_mark_dirty(from);
  // The negative offset puts sourcePoint at the layer's origin; e.g. (10, 5) maps source pixel
  // (10, 5) to (0, 0). SOURCE copies alpha unblended.
  cairo_set_source_surface(cr, from, sourcePoint != nullptr ? -sourcePoint->x : 0,
                           sourcePoint != nullptr ? -sourcePoint->y : 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  if (impl->layer != nullptr) cairo_surface_destroy(impl->layer);
  impl->layer = layer;
  // Without a destination the window stays where it is, but it is resized to the layer's size.
  const Point at = destination != nullptr ? *destination : impl->rect.TopLeft();
  detail::PlaceWindow(*impl, {at.x, at.y, at.x + width, at.y + height});
  detail::Invalidate(*impl);
  return true;
}

// The colour key applies to any layered window, overlays included; opacity is set only on
// top-levels. The containing top-level is invalidated because overlays are composed into it.
bool SetLayeredWindowAttributes(WindowHandle window, Colour key, std::uint8_t alpha, unsigned flags) {
  WindowImpl* impl = WindowImpl::Of(window);
  if (impl == nullptr || impl->widget == nullptr || (impl->exStyle & wsEx::layered) == 0) return false;
  impl->colourKeyed = (flags & lwa::colorKey) != 0;
  impl->colourKey = key;
  if ((flags & lwa::alpha) != 0 && impl->kind == Kind::topLevel) gtk_widget_set_opacity(impl->widget, alpha / 255.0);
  if (WindowImpl* top = detail::TopLevelOf(impl)) detail::Invalidate(*top);
  return true;
}

}  // namespace platform
