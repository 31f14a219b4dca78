// Static picture controls on GTK: a control without a window of its own that its top-level
// window draws (like the push buttons), showing its bitmap at its own size.
#include <gtk/gtk.h>

#include "platform/gtk/window_impl.h"
#include "platform/static_picture.h"

namespace platform {

using detail::WindowImpl;

bool StaticPicture::Create(std::uint32_t style, const Rect& rect, Window* parent, int id) {
  if (parent == nullptr) return false;
  WindowImpl& impl = WindowImpl::Of(*this);
  WindowImpl& parentImpl = WindowImpl::Of(*parent);
  if (impl.widget != nullptr || parentImpl.client == nullptr) return false;
  impl.kind = detail::Kind::control;
  impl.style = style | ws::child;
  impl.id = id;
  impl.parent = &parentImpl;
  impl.rect = rect;
  GtkWidget* box = gtk_fixed_new();
  gtk_fixed_put(GTK_FIXED(parentImpl.client), box, rect.left, rect.top);
  gtk_widget_set_size_request(box, rect.Width(), rect.Height());
  parentImpl.children.push_back(&impl);
  detail::AttachWidget(*this, impl, box);
  if ((style & ws::visible) != 0) detail::SetVisible(impl, true);
  return true;
}

void StaticPicture::SetBitmap(BitmapHandle bitmap) {
  WindowImpl& impl = WindowImpl::Of(*this);
  impl.picture = bitmap;
  detail::Invalidate(impl);
}

}  // namespace platform
