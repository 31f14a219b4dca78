// Another component's widget (the web view) as a child window of ours.
#include <gtk/gtk.h>

#include <algorithm>

#include "platform/gtk/native_child.h"
#include "platform/gtk/window_impl.h"

namespace platform {

using detail::Kind;
using detail::WindowImpl;

// Returns false without touching window unless the parent has a widget whose client area is a
// GtkFixed, because the widget is placed at exact coordinates with gtk_fixed_put.
bool AttachNativeChild(Window& window, void* native, WindowHandle parent, const Rect& rect, int id,
                       std::uint32_t style) {
  WindowImpl* parentImpl = WindowImpl::Of(parent);
  if (parentImpl == nullptr || parentImpl->widget == nullptr || parentImpl->client == nullptr ||
      !GTK_IS_FIXED(parentImpl->client) || native == nullptr || !GTK_IS_WIDGET(native)) {
    return false;
  }
  WindowImpl& impl = WindowImpl::Of(window);
  if (impl.widget != nullptr) return false;
  auto* widget = static_cast<GtkWidget*>(native);
  impl.kind = Kind::native;
  impl.parent = parentImpl;
  impl.id = id;
  impl.style = style | ws::child;
  impl.rect = rect;
  // The window starts out marked hidden, and SetVisible below applies ws::visible from the style.
  impl.visible = false;
  // Negative sizes are clamped to zero, so a reversed rectangle never reaches GTK, where -1 means
  // the natural size.
  gtk_widget_set_size_request(widget, std::max(0, rect.Width()), std::max(0, rect.Height()));
  gtk_fixed_put(GTK_FIXED(parentImpl->client), widget, rect.left, rect.top);
  parentImpl->children.push_back(&impl);
  detail::AttachWidget(window, impl, widget);
  detail::SetVisible(impl, (style & ws::visible) != 0);
  return true;
}

}  // namespace platform
