// Push buttons on GTK: an input-only event box that the owning window draws, with the
// Windows push button's behaviour (press, capture, pushed state, click notification, space bar).
#include <gtk/gtk.h>

#include "platform/button.h"
#include "platform/gtk/window_impl.h"

namespace platform {
namespace detail {
namespace {

// The widget is repainted only when the pushed bit actually changes, so mouse moves that keep the
// button pushed cause no extra redraws.
void SetPushed(WindowImpl& impl, bool pushed) {
  const unsigned state = pushed ? impl.buttonState | bst::pushed : impl.buttonState & ~bst::pushed;
  if (state == impl.buttonState) return;
  impl.buttonState = state;
  Invalidate(impl);
}

// lParam holds client coordinates, signed x in the low half and signed y in the high half. The
// test rectangle starts at the button's own origin and excludes its right and bottom edges: for an
// 80 by 24 button, (79, 23) is inside and (80, 5) is not.
bool Inside(const WindowImpl& impl, std::intptr_t lParam) {
  return Rect{0, 0, impl.rect.Width(), impl.rect.Height()}.Contains({LowSigned(lParam), HighSigned(lParam)});
}

// wParam carries the control id in its low 16 bits and the clicked code in its high 16 bits, and
// lParam carries the widget. A button with no parent notifies no one.
void NotifyClicked(WindowImpl& impl) {
  if (impl.parent == nullptr) return;
  Deliver(*impl.parent, wm::command,
          static_cast<std::uintptr_t>(impl.id & 0xFFFF) | (static_cast<unsigned>(bn::clicked) << 16),
          reinterpret_cast<std::intptr_t>(impl.widget));
}

// The face is filled, light grey while pushed, and a one-pixel dark line is drawn along the bottom
// and right edges. The caption is centred on a single line.
void DrawPlainButton(WindowImpl& impl, DeviceContext& dc) {
  const Rect all{0, 0, impl.rect.Width(), impl.rect.Height()};
  dc.FillSolidRect(all, (impl.buttonState & bst::pushed) != 0 ? Rgb(200, 200, 200) : GetSysColor(sysColor::buttonFace));
  dc.FillSolidRect({0, all.bottom - 1, all.right, all.bottom}, Rgb(100, 100, 100));
  dc.FillSolidRect({all.right - 1, 0, all.right, all.bottom}, Rgb(100, 100, 100));
  dc.SetBkMode(bk::transparent);
  dc.SetTextColor(GetSysColor(sysColor::buttonText));
  dc.DrawTextUtf8(impl.text, all, dt::center | dt::vcenter | dt::singleLine);
}

}  // namespace

// buttonTracking marks a press in progress, by mouse or by space bar. While it is set, the pushed
// state shows whether releasing now would click.
std::intptr_t ButtonDefault(WindowImpl& impl, const Message& message) {
  const WindowHandle self = reinterpret_cast<WindowHandle>(impl.widget);
  switch (message.message) {
    // A double-click is treated as a second press.
    case wm::leftButtonDown:
    case wm::leftButtonDoubleClick:
      SetFocus(self);
      SetCapture(self);
      impl.buttonTracking = true;
      SetPushed(impl, true);
      return 0;
    case wm::mouseMove:
      // The button follows the pointer only while it holds the capture: dragging out raises it,
      // and dragging back in pushes it again.
      if (impl.buttonTracking && GetCapture() == self) SetPushed(impl, Inside(impl, message.lParam));
      return 0;
    case wm::leftButtonUp: {
      // A release with no press before it is ignored.
      if (!impl.buttonTracking) return 0;
      // Tracking is cleared before the capture is released, so a captureChanged that arrives
      // meanwhile finds nothing left to undo and cannot undo twice.
      impl.buttonTracking = false;
      SetPushed(impl, false);
      if (GetCapture() == self) ReleaseCapture();
      if (Inside(impl, message.lParam)) NotifyClicked(impl);
      return 0;
    }
    // If the capture is lost elsewhere, the press is cancelled and no click is sent.
    case wm::captureChanged:
      if (impl.buttonTracking) {
        impl.buttonTracking = false;
        SetPushed(impl, false);
      }
      return 0;
    case wm::setFocus:
      impl.buttonState |= bst::focus;
      Invalidate(impl);
      return 0;
    case wm::killFocus:
      impl.buttonState &= ~bst::focus;
      if (impl.buttonTracking && GetCapture() == self) ReleaseCapture();
      Invalidate(impl);
      return 0;
    case wm::keyDown:
      // The tracking check makes key auto-repeat push only once and keeps a space bar press from
      // mixing with a mouse press.
      if (message.wParam == vk::space && !impl.buttonTracking) {
        impl.buttonTracking = true;
        SetPushed(impl, true);
      }
      return 0;
    case wm::keyUp:
      if (message.wParam == vk::space && impl.buttonTracking) {
        impl.buttonTracking = false;
        SetPushed(impl, false);
        NotifyClicked(impl);
      }
      return 0;
    case bm::getState:
      return impl.buttonState;
    case bm::setState:
      SetPushed(impl, message.wParam != 0);
      return 0;
    // A push button has no check state, so both get 0.
    case bm::getCheck:
    case bm::setCheck:
      return 0;
    // Returning 1 reports the background as erased; the button's own drawing covers it.
    case wm::eraseBackground:
      return 1;
    default:
      return 0;
  }
}

// A picture takes precedence over everything else. A control that has no picture and is not a
// button draws nothing.
void DrawControl(WindowImpl& impl, cairo_t* cr) {
  if (impl.widget == nullptr) return;
  if (impl.picture != nullptr) {
    // A static picture at its own size, blended over what lies behind it.
    cairo_save(cr);
    cairo_set_source_surface(cr, reinterpret_cast<cairo_surface_t*>(impl.picture), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    return;
  }
  if (!impl.isButton) return;
  NativeDC native;
  native.cr = cr;
  DeviceContext dc(&native);
  if ((impl.style & bs::typeMask) != bs::ownerDraw) {
    DrawPlainButton(impl, dc);
    return;
  }
  // The parent hands the drawing back to the button; a drawing that changes the pushed
  // state asks for another, which is made at once.
  for (int pass = 0; pass < 2 && impl.widget != nullptr && impl.parent != nullptr; ++pass) {
    const unsigned before = impl.buttonState;
    unsigned state = 0;
    if ((before & bst::pushed) != 0) state |= ods::selected;
    if (GetFocus() == reinterpret_cast<WindowHandle>(impl.widget)) state |= ods::focus;
    DrawItemInfo item{impl.id, 1,
                      state,   reinterpret_cast<WindowHandle>(impl.widget),
                      &dc,     Rect{0, 0, impl.rect.Width(), impl.rect.Height()}};
    Deliver(*impl.parent, wm::drawItem, static_cast<std::uintptr_t>(impl.id), reinterpret_cast<std::intptr_t>(&item));
    // There are at most two passes. The widget and parent are checked again each pass because the
    // parent's drawing code runs in between.
    if (impl.buttonState == before) break;
  }
}

}  // namespace detail

using detail::WindowImpl;

// Creation fails without a parent, when this button already has a widget, or when the parent has
// no client area. The rectangle is in the parent's client coordinates.
bool Button::Create(const std::string& caption, std::uint32_t style, const Rect& rect, Window* parent, int id) {
  if (parent == nullptr) return false;
  WindowImpl& impl = WindowImpl::Of(*this);
  WindowImpl& parentImpl = WindowImpl::Of(*parent);
  if (impl.widget != nullptr || parentImpl.client == nullptr) return false;
  impl.kind = detail::Kind::control;
  impl.isButton = true;
  impl.style = style;
  impl.id = id;
  impl.text = caption;
  impl.parent = &parentImpl;
  impl.rect = rect;
  // A widget without a window of its own: the top-level window takes the pointer and hands
  // it to the control under it (and GTK finds it there for its tooltip).
  GtkWidget* box = gtk_fixed_new();
  gtk_fixed_put(GTK_FIXED(parentImpl.client), box, rect.left, rect.top);
  gtk_widget_set_size_request(box, rect.Width(), rect.Height());
  // The parent lists the button among its children.
  parentImpl.children.push_back(&impl);
  detail::AttachWidget(*this, impl, box);
  if ((style & ws::visible) != 0) detail::SetVisible(impl, true);
  return true;
}

}  // namespace platform
