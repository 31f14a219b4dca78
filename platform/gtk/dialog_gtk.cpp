// Dialogs from the program's dialog templates (platform/dialog_template.h), run modally
// with a nested main loop.
#include <gtk/gtk.h>

#include "platform/dialog_template.h"
#include "platform/gtk/window_impl.h"

namespace platform {
namespace detail {
namespace {

// Pixels of one horizontal (x, per 4 units) and one vertical (y, per 8 units) dialog-unit
// base for the template's font, measured as Windows measures its dialog fonts.
struct DialogBase {
  int x = 6;
  int y = 13;
};

DialogBase BaseUnits(const DialogTemplate& entry) {
  DialogBase base;
  PangoContext* context = gdk_pango_context_get();
  PangoLayout* layout = pango_layout_new(context);
  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, entry.fontFace != nullptr && *entry.fontFace ? entry.fontFace : "Sans");
  // Points at 96 pixels per inch.
  pango_font_description_set_absolute_size(font,
                                           (entry.fontPoints > 0 ? entry.fontPoints : 8) * 96.0 / 72.0 * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  pango_layout_set_text(layout, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", -1);
  int width = 0;
  int height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  if (width > 0) base.x = (width / 26 + 1) / 2;
  if (height > 0) base.y = height;
  pango_font_description_free(font);
  g_object_unref(layout);
  g_object_unref(context);
  return base;
}

bool CreateDialogWindow(Dialog& dialog) {
  const DialogTemplate* entry = FindDialogTemplate(dialog.TemplateId());
  if (entry == nullptr) return false;
  WindowImpl& impl = WindowImpl::Of(dialog);
  if (impl.widget != nullptr) return false;
  const DialogBase base = BaseUnits(*entry);
  const int x = entry->x * base.x / 4;
  const int y = entry->y * base.y / 8;
  const int cx = entry->cx * base.x / 4;
  const int cy = entry->cy * base.y / 8;

  impl.isDialog = true;
  impl.style = entry->style | ds::setFont;
  impl.exStyle = entry->exStyle | ((entry->style & ds::modalFrame) != 0 ? wsEx::dialogModalFrame : 0);
  impl.text = entry->caption != nullptr ? entry->caption : "";
  impl.visible = false;

  Window* parent = dialog.ParentWindow();
  WindowImpl* owner = parent != nullptr ? TopLevelOf(&WindowImpl::Of(*parent)) : nullptr;
  if (owner != nullptr && owner->widget == nullptr) owner = nullptr;
  const bool overlay = owner != nullptr && (entry->style & ws::caption) != ws::caption;

  if (overlay) {
    // Laid over the owner's surface at its template position in the owner's client area.
    impl.kind = Kind::overlay;
    impl.parent = owner;
    impl.rect = {x, y, x + cx, y + cy};
    GtkWidget* surface = gtk_fixed_new();
    impl.client = surface;
    AttachWidget(dialog, impl, surface);
    gtk_fixed_put(GTK_FIXED(owner->client), surface, x, y);
    gtk_widget_set_size_request(surface, cx, cy);
    owner->overlays.push_back(&impl);
  } else {
    impl.kind = Kind::topLevel;
    impl.parent = owner;
    const Point origin = owner != nullptr ? ScreenOrigin(*owner) : Point{};
    impl.rect = {origin.x + x, origin.y + y, origin.x + x + cx, origin.y + y + cy};
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GdkScreen* screen = gtk_widget_get_screen(window);
    // Per-pixel alpha where a compositing manager blends it; else the window is shaped.
    if (gdk_screen_is_composited(screen) && gdk_screen_get_rgba_visual(screen) != nullptr) {
      gtk_widget_set_visual(window, gdk_screen_get_rgba_visual(screen));
    }
    gtk_widget_set_app_paintable(window, TRUE);
    gtk_window_set_title(GTK_WINDOW(window), impl.text.c_str());
    if (owner != nullptr) gtk_window_set_transient_for(GTK_WINDOW(window), GTK_WINDOW(owner->widget));
    impl.client = NewClientArea();
    gtk_container_add(GTK_CONTAINER(window), impl.client);
    gtk_widget_set_size_request(impl.client, cx, cy);
    gtk_window_set_default_size(GTK_WINDOW(window), cx, cy);
    gtk_window_move(GTK_WINDOW(window), impl.rect.left, impl.rect.top);
    AttachWidget(dialog, impl, window);
  }

  const Point screen = ScreenOrigin(impl);
  CreateParams params{screen.x,
                      screen.y,
                      cx,
                      cy,
                      impl.style,
                      impl.exStyle,
                      owner != nullptr ? reinterpret_cast<WindowHandle>(owner->widget) : nullptr};
  if (Deliver(impl, wm::create, 0, reinterpret_cast<std::intptr_t>(&params)) == -1) {
    if (impl.widget != nullptr) DestroyWindow(dialog.Handle());
    return false;
  }
  if (impl.widget == nullptr) return false;
  Deliver(impl, wm::initDialog);
  if (impl.widget == nullptr) return false;
  if ((impl.style & ws::visible) != 0 && !WindowImpl::Modal(dialog)) SetVisible(impl, true);
  return true;
}

}  // namespace
}  // namespace detail

using detail::WindowImpl;

int Dialog::DoModal() {
  modal_ = true;
  ended_ = false;
  result_ = -1;
  if (!detail::CreateDialogWindow(*this)) {
    modal_ = false;
    return -1;
  }
  WindowImpl& impl = WindowImpl::Of(*this);
  if (!ended_ && impl.widget != nullptr) {
    detail::SetVisible(impl, true);
    while (!ended_ && impl.widget != nullptr) gtk_main_iteration_do(TRUE);
  }
  if (impl.widget != nullptr) DestroyWindow(Handle());
  modal_ = false;
  return result_;
}

bool Dialog::Create() {
  modal_ = false;
  ended_ = false;
  return detail::CreateDialogWindow(*this);
}

void Dialog::EndDialog(int result) {
  result_ = result;
  ended_ = true;
  if (Handle() == nullptr) return;
  if (modal_) {
    g_main_context_wakeup(nullptr);
  } else {
    DestroyWindow(Handle());
  }
}

// The dialog manager's processing of a key for the dialog or one of its controls: Escape
// is Cancel, Enter is OK, everything else is delivered to its target. Keys for windows
// outside the dialog are left to others.
bool Dialog::PreTranslateMessage(WindowHandle target, const Message& message) {
  // Pointer messages are delivered as they are.
  if (Handle() == nullptr || message.message < wm::keyDown || message.message > wm::keyLast) return false;
  WindowImpl* to = WindowImpl::Of(target);
  if (to == nullptr || !detail::IsInDialog(*to, WindowImpl::Of(*this))) return false;
  int command = 0;
  if (message.message == wm::keyDown && message.wParam == vk::escape) command = kIdCancelCommand;
  if (message.message == wm::keyDown && message.wParam == vk::returnKey) command = kIdOkCommand;
  if (command != 0) {
    SendWindowMessage(Handle(), wm::command,
                      static_cast<std::uintptr_t>(command) | (static_cast<unsigned>(bn::clicked) << 16), 0);
    return true;
  }
  detail::DeliverKey(*to, message);
  return true;
}

}  // namespace platform
