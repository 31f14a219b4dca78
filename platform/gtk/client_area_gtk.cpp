// The client area of a top-level window: a GtkFixed whose own size request is all it asks
// for. Children may lie past the window's edges (caption buttons can), and a window the user
// resizes may become smaller than where its children lay before they are laid out again;
// neither must hold the window larger.
#include <gtk/gtk.h>

#include "platform/gtk/window_impl.h"

namespace {

struct LauncherClientArea {
  GtkFixed parent;
};
struct LauncherClientAreaClass {
  GtkFixedClass parentClass;
};

G_DEFINE_TYPE(LauncherClientArea, launcher_client_area, GTK_TYPE_FIXED)

void PreferredNothing(GtkWidget*, gint* minimum, gint* natural) { *minimum = *natural = 0; }

void launcher_client_area_class_init(LauncherClientAreaClass* type) {
  GTK_WIDGET_CLASS(type)->get_preferred_width = PreferredNothing;
  GTK_WIDGET_CLASS(type)->get_preferred_height = PreferredNothing;
}

void launcher_client_area_init(LauncherClientArea*) {}

}  // namespace

namespace platform::detail {

GtkWidget* NewClientArea() { return GTK_WIDGET(g_object_new(launcher_client_area_get_type(), nullptr)); }

}  // namespace platform::detail
