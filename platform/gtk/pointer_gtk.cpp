// Pointer input on GTK: pointer events of top-level windows and native children turned
// into the pointer messages of the window under the pointer (or the one holding the
// capture), hit-testing, double-clicks, the leave notification, and the capture.
#include <gtk/gtk.h>

#include <cstdlib>

#include "platform/gtk/window_impl.h"

namespace platform {
namespace detail {
namespace {

WindowImpl* g_capture = nullptr;
WindowImpl* g_hover = nullptr;  // the window the pointer was last over
WindowImpl* g_pointerTopLevel = nullptr;

unsigned KeyFlags(guint state) {
  unsigned flags = 0;
  if (state & GDK_BUTTON1_MASK) flags |= mk::leftButton;
  if (state & GDK_BUTTON3_MASK) flags |= mk::rightButton;
  if (state & GDK_BUTTON2_MASK) flags |= mk::middleButton;
  if (state & GDK_SHIFT_MASK) flags |= mk::shift;
  if (state & GDK_CONTROL_MASK) flags |= mk::control;
  return flags;
}

Point ClientPoint(const WindowImpl& impl, double rootX, double rootY) {
  const Point origin = ScreenOrigin(impl);
  return {static_cast<int>(rootX) - origin.x, static_cast<int>(rootY) - origin.y};
}

// Our window under a screen point inside the top-level window that received the event.
WindowImpl* WindowAt(WindowImpl& top, Point screen) {
  const Point origin = ScreenOrigin(top);
  return HitTest(top, {screen.x - origin.x, screen.y - origin.y});
}

// Pointer input goes to the window holding the capture, else to the window under it.
WindowImpl* PointerTarget(WindowImpl& top, Point screen) {
  return g_capture != nullptr ? g_capture : WindowAt(top, screen);
}

void SetHover(WindowImpl* window) {
  if (window == g_hover) return;
  WindowImpl* left = g_hover;
  g_hover = window;
  if (left != nullptr && left->trackLeave) {
    left->trackLeave = false;
    Deliver(*left, wm::mouseLeave);
  }
}

// Double-clicks as Windows reports them to windows that ask for them (push buttons and
// dialogs): the second press in a short time and distance comes as a double-click, the
// third as a press again.
bool IsDoubleClick(WindowImpl& target, Point screen, std::uint32_t time) {
  if (!target.isButton && !target.isDialog) return false;
  GtkSettings* settings = gtk_settings_get_default();
  int doubleTime = 400;
  int doubleDistance = 5;
  g_object_get(settings, "gtk-double-click-time", &doubleTime, "gtk-double-click-distance", &doubleDistance, nullptr);
  const bool isDouble = !target.lastPressWasDouble &&
                        time - target.lastPressTime <= static_cast<std::uint32_t>(doubleTime) &&
                        std::abs(screen.x - target.lastPress.x) <= doubleDistance &&
                        std::abs(screen.y - target.lastPress.y) <= doubleDistance;
  target.lastPressTime = time;
  target.lastPress = screen;
  target.lastPressWasDouble = isDouble;
  return isDouble;
}

// Offers a message for `target` to the pre-translation of each dialog from there up, as
// the modal loop does before delivering it; true when one took it.
bool PreTranslated(WindowImpl* target, const Message& message) {
  const WindowHandle targetHandle = HandleOf(target);
  for (WindowImpl* window = target; window != nullptr; window = window->parent) {
    auto* dialog = window->isDialog ? dynamic_cast<Dialog*>(window->object) : nullptr;
    if (dialog != nullptr && dialog->PreTranslateMessage(targetHandle, message)) return true;
    if (!IsAlive(target) || target->widget == nullptr) return true;
  }
  return false;
}

// Delivers a pointer message unless a dialog's pre-translation takes it.
void DeliverPointer(WindowImpl& target, unsigned message, unsigned flags, Point client) {
  const Message pointer{message, flags, PointLParam(client)};
  if (PreTranslated(&target, pointer) || !IsAlive(&target) || target.widget == nullptr) return;
  Deliver(target, message, flags, pointer.lParam);
}

// What the window under a screen point answers to hit-testing (ht::).
int HitCode(WindowImpl& target, Point screen) {
  return static_cast<int>(Deliver(target, wm::ncHitTest, 0, PointLParam(screen)));
}

// Pointer events arrive at the top-level window (our controls have no window of their own).
// GDK's own double-click events are not used: IsDoubleClick decides as Windows does.
// Presses outside the client area (as the window's hit-testing tells) come as non-client
// presses.
gboolean OnButton(GtkWidget*, GdkEventButton* event, WindowImpl* top) {
  if (top->widget == nullptr) return TRUE;
  // A window manager's move ends with the press that started it.
  top->moveDragStarted = false;
  if (event->button != 1 && event->button != 3) return TRUE;
  if (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE) return TRUE;
  const Point screen{static_cast<int>(event->x_root), static_cast<int>(event->y_root)};
  WindowImpl* target = PointerTarget(*top, screen);
  if (target == nullptr || target->widget == nullptr) return TRUE;
  const Point client = ClientPoint(*target, event->x_root, event->y_root);
  const bool press = event->type == GDK_BUTTON_PRESS;
  if (event->button == 3) {
    const unsigned flags = press ? KeyFlags(event->state) | mk::rightButton : KeyFlags(event->state) & ~mk::rightButton;
    DeliverPointer(*target, press ? wm::rightButtonDown : wm::rightButtonUp, flags, client);
    return TRUE;
  }
  if (press) {
    if (g_capture == nullptr) {
      const int hit = HitCode(*target, screen);
      if (!IsAlive(target) || target->widget == nullptr) return TRUE;
      if (hit != ht::client) {
        Deliver(*target, wm::ncLeftButtonDown, static_cast<std::uintptr_t>(hit), PointLParam(screen));
        return TRUE;
      }
    }
    const unsigned flags = KeyFlags(event->state) | mk::leftButton;
    const bool isDouble = IsDoubleClick(*target, screen, event->time);
    DeliverPointer(*target, isDouble ? wm::leftButtonDoubleClick : wm::leftButtonDown, flags, client);
  } else {
    DeliverPointer(*target, wm::leftButtonUp, KeyFlags(event->state) & ~mk::leftButton, client);
  }
  return TRUE;
}

// Right-button events of a native child (a web view) are offered to the dialogs'
// pre-translation first, as Windows' modal loop offers the messages of every window in
// a dialog; a dialog that takes one keeps it from the widget.
gboolean OnNativeButton(GtkWidget*, GdkEventButton* event, WindowImpl* impl) {
  if (impl->widget == nullptr || event->button != 3) return FALSE;
  if (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE) return FALSE;
  const bool press = event->type == GDK_BUTTON_PRESS;
  const Point client = ClientPoint(*impl, event->x_root, event->y_root);
  const unsigned flags = press ? KeyFlags(event->state) | mk::rightButton : KeyFlags(event->state) & ~mk::rightButton;
  return PreTranslated(impl, Message{press ? wm::rightButtonDown : wm::rightButtonUp, flags, PointLParam(client)})
             ? TRUE
             : FALSE;
}

// The pointer shape over a window: asked of the window under the pointer with its hit code
// (wm::setCursor).
void AskCursor(WindowImpl& target, int hit) {
  Deliver(target, wm::setCursor, reinterpret_cast<std::uintptr_t>(target.widget),
          MakeLParam(hit, static_cast<int>(wm::mouseMove)));
}

gboolean OnMotion(GtkWidget*, GdkEventMotion* event, WindowImpl* top) {
  if (top->widget == nullptr) return TRUE;
  const Point screen{static_cast<int>(event->x_root), static_cast<int>(event->y_root)};
  g_pointerTopLevel = top;
  if (g_capture == nullptr) SetHover(WindowAt(*top, screen));
  WindowImpl* target = PointerTarget(*top, screen);
  if (target != nullptr && target->widget != nullptr) {
    int hit = ht::client;
    if (g_capture == nullptr) {
      hit = HitCode(*target, screen);
      if (IsAlive(target) && target->widget != nullptr) AskCursor(*target, hit);
    }
    if (IsAlive(target) && target->widget != nullptr) {
      if (hit == ht::client) {
        Deliver(*target, wm::mouseMove, KeyFlags(event->state),
                PointLParam(ClientPoint(*target, event->x_root, event->y_root)));
      } else {
        Deliver(*target, wm::ncMouseMove, static_cast<std::uintptr_t>(hit), PointLParam(screen));
      }
    }
  }
  gdk_event_request_motions(event);
  return TRUE;
}

// The pointer left the top-level window (not for a window of its own inside it).
gboolean OnLeave(GtkWidget*, GdkEventCrossing* event, WindowImpl* top) {
  if (top->widget == nullptr || event->mode != GDK_CROSSING_NORMAL || event->detail == GDK_NOTIFY_INFERIOR) {
    return FALSE;
  }
  SetHover(nullptr);
  return FALSE;
}

gboolean DeliverMouseLeave(gpointer data) {
  auto* impl = static_cast<WindowImpl*>(data);
  if (IsAlive(impl) && impl->widget != nullptr && impl->trackLeave && g_hover != impl) {
    impl->trackLeave = false;
    Deliver(*impl, wm::mouseLeave);
  }
  return G_SOURCE_REMOVE;
}

}  // namespace

WindowImpl* PointerTopLevel() { return g_pointerTopLevel; }

void ConnectPointerEvents(WindowImpl& top) {
  g_signal_connect(top.widget, "button-press-event", G_CALLBACK(OnButton), &top);
  g_signal_connect(top.widget, "button-release-event", G_CALLBACK(OnButton), &top);
  g_signal_connect(top.widget, "motion-notify-event", G_CALLBACK(OnMotion), &top);
  g_signal_connect(top.widget, "leave-notify-event", G_CALLBACK(OnLeave), &top);
}

void ConnectNativePointerEvents(WindowImpl& native) {
  g_signal_connect(native.widget, "button-press-event", G_CALLBACK(OnNativeButton), &native);
  g_signal_connect(native.widget, "button-release-event", G_CALLBACK(OnNativeButton), &native);
}

void ForgetPointer(const WindowImpl& impl) {
  if (g_capture == &impl) g_capture = nullptr;
  if (g_hover == &impl) g_hover = nullptr;
  if (g_pointerTopLevel == &impl) g_pointerTopLevel = nullptr;
}

}  // namespace detail

using detail::WindowImpl;

WindowHandle SetCapture(WindowHandle window) {
  WindowImpl* previous = detail::g_capture;
  WindowImpl* impl = WindowImpl::Of(window);
  detail::g_capture = impl;
  if (previous != nullptr && previous != impl) {
    detail::Deliver(*previous, wm::captureChanged, 0, reinterpret_cast<std::intptr_t>(window));
  }
  return detail::HandleOf(previous);
}

bool ReleaseCapture() {
  WindowImpl* previous = detail::g_capture;
  detail::g_capture = nullptr;
  if (previous != nullptr) detail::Deliver(*previous, wm::captureChanged, 0, 0);
  return true;
}

WindowHandle GetCapture() { return detail::HandleOf(detail::g_capture); }

bool TrackMouseEvent(unsigned flags, WindowHandle window, unsigned) {
  WindowImpl* impl = WindowImpl::Of(window);
  if (impl == nullptr || impl->widget == nullptr) return false;
  if ((flags & tme::leave) == 0) return false;
  if ((flags & tme::cancel) != 0) {
    impl->trackLeave = false;
    return true;
  }
  impl->trackLeave = true;
  // Asked while the pointer is elsewhere: the leave comes at once.
  if (detail::g_hover != impl) g_idle_add(detail::DeliverMouseLeave, impl);
  return true;
}

}  // namespace platform
