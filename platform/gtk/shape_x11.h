#pragma once
#include <gtk/gtk.h>

namespace platform::detail {
// Clips a shown top-level window to `shape` (null: the whole window), on X11.
void SetBoundingShape(GtkWidget* window, const cairo_region_t* shape);
}  // namespace platform::detail
