// Keyboard input and focus on GTK: keys go to the focus window after the dialogs'
// pre-translation (or on to a native child through GTK), and the focus follows the
// top-level window's activation.
#include <gtk/gtk.h>

#include "platform/gtk/window_impl.h"

namespace platform {
namespace detail {
namespace {

WindowImpl* g_focus = nullptr;
// The key being dispatched: set when its target is a native child that GTK should give it to.
bool g_keyToNative = false;

// Virtual-key codes of the keys the windows look at.
unsigned VirtualKey(guint keyval) {
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12) return vk::f1 + (keyval - GDK_KEY_F1);
  if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z) return 'A' + (keyval - GDK_KEY_a);
  if ((keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z) || (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9)) return keyval;
  switch (keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
      return vk::returnKey;
    case GDK_KEY_Escape:
      return vk::escape;
    case GDK_KEY_space:
      return vk::space;
    case GDK_KEY_Tab:
      return vk::tab;
    case GDK_KEY_BackSpace:
      return vk::back;
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R:
      return vk::shift;
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R:
      return vk::control;
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R:
      return vk::menu;
    default:
      return 0;
  }
}

// The native child holding GTK's keyboard focus in a top-level window, if any.
WindowImpl* FocusedNativeChild(WindowImpl& top) {
  for (GtkWidget* widget = gtk_window_get_focus(GTK_WINDOW(top.widget)); widget != nullptr;
       widget = gtk_widget_get_parent(widget)) {
    WindowImpl* impl = WindowImpl::Of(reinterpret_cast<WindowHandle>(widget));
    if (impl != nullptr) return impl->kind == Kind::native ? impl : nullptr;
  }
  return nullptr;
}

// Keys go to the window with the focus (else the top-level window itself), after the
// pre-translation of each dialog from there up. A key for a native child that no filter
// takes, or that a dialog hands on, goes on to GTK, which gives it to the widget (input
// methods included).
gboolean OnKey(GtkWidget*, GdkEventKey* event, WindowImpl* top) {
  if (top->widget == nullptr) return FALSE;
  const unsigned key = VirtualKey(event->keyval);
  if (key == 0) return FALSE;
  WindowImpl* target = FocusedNativeChild(*top);
  if (target == nullptr) target = g_focus != nullptr && TopLevelOf(g_focus) == top ? g_focus : top;
  // As Windows reports them: F10 and keys pressed with Alt are system keys.
  const bool systemKey = key == vk::f10 || (event->state & GDK_MOD1_MASK) != 0;
  const unsigned message = event->type == GDK_KEY_PRESS ? (systemKey ? wm::sysKeyDown : wm::keyDown)
                                                        : (systemKey ? wm::sysKeyUp : wm::keyUp);
  const Message keyMessage{message, key, static_cast<std::intptr_t>(1 | (event->hardware_keycode << 16))};
  const WindowHandle targetHandle = HandleOf(target);
  g_keyToNative = false;
  for (WindowImpl* window = target; window != nullptr; window = window->parent) {
    auto* dialog = window->isDialog ? dynamic_cast<Dialog*>(window->object) : nullptr;
    if (dialog != nullptr && dialog->PreTranslateMessage(targetHandle, keyMessage)) {
      const bool toNative = g_keyToNative && IsAlive(target) && target->widget != nullptr;
      g_keyToNative = false;
      return toNative ? FALSE : TRUE;
    }
    if (!IsAlive(target) || target->widget == nullptr) return TRUE;
  }
  if (target->kind == Kind::native) return FALSE;
  Deliver(*target, keyMessage.message, keyMessage.wParam, keyMessage.lParam);
  return TRUE;
}

// A native child took GTK's focus (a click into a page): it becomes the focus window.
gboolean OnNativeFocusIn(GtkWidget*, GdkEventFocus*, WindowImpl* impl) {
  if (impl->widget != nullptr && g_focus != impl) SetFocus(HandleOf(impl));
  return FALSE;
}

gboolean OnFocusOut(GtkWidget*, GdkEventFocus*, WindowImpl* top) {
  if (g_focus != nullptr && TopLevelOf(g_focus) == top) {
    top->lastFocus = g_focus;
    SetFocus(nullptr);
  }
  return FALSE;
}

gboolean OnFocusIn(GtkWidget*, GdkEventFocus*, WindowImpl* top) {
  if (top->lastFocus != nullptr && IsAlive(top->lastFocus) && top->lastFocus->widget != nullptr) {
    SetFocus(HandleOf(top->lastFocus));
  }
  top->lastFocus = nullptr;
  return FALSE;
}

}  // namespace

void DeliverKey(WindowImpl& target, const Message& message) {
  if (target.kind == Kind::native) {
    g_keyToNative = true;
    return;
  }
  Deliver(target, message.message, message.wParam, message.lParam);
}

void ConnectKeyAndFocusEvents(WindowImpl& top) {
  g_signal_connect(top.widget, "key-press-event", G_CALLBACK(OnKey), &top);
  g_signal_connect(top.widget, "key-release-event", G_CALLBACK(OnKey), &top);
  g_signal_connect(top.widget, "focus-out-event", G_CALLBACK(OnFocusOut), &top);
  g_signal_connect(top.widget, "focus-in-event", G_CALLBACK(OnFocusIn), &top);
}

void ConnectNativeFocusEvents(WindowImpl& native) {
  g_signal_connect(native.widget, "focus-in-event", G_CALLBACK(OnNativeFocusIn), &native);
}

void ForgetFocus(const WindowImpl& impl) {
  if (g_focus == &impl) g_focus = nullptr;
}

}  // namespace detail

using detail::Kind;
using detail::WindowImpl;

WindowHandle SetFocus(WindowHandle window) {
  WindowImpl* previous = detail::g_focus;
  WindowImpl* impl = WindowImpl::Of(window);
  if (impl == previous) return detail::HandleOf(previous);
  detail::g_focus = impl;
  // GTK's own focus goes with ours: into a native child, or out of one when one of our
  // controls takes the keyboard.
  if (impl != nullptr && impl->widget != nullptr) {
    if (impl->kind == Kind::native) {
      if (!gtk_widget_has_focus(impl->widget)) gtk_widget_grab_focus(impl->widget);
    } else if (WindowImpl* top = detail::TopLevelOf(impl); top != nullptr && top->widget != nullptr) {
      gtk_window_set_focus(GTK_WINDOW(top->widget), nullptr);
    }
  }
  if (previous != nullptr) detail::Deliver(*previous, wm::killFocus, reinterpret_cast<std::uintptr_t>(window));
  if (impl != nullptr && detail::g_focus == impl) {
    detail::Deliver(*impl, wm::setFocus, reinterpret_cast<std::uintptr_t>(detail::HandleOf(previous)));
  }
  return detail::HandleOf(previous);
}

WindowHandle GetFocus() { return detail::HandleOf(detail::g_focus); }

short GetKeyState(unsigned virtualKey) {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return 0;
  const guint state = gdk_keymap_get_modifier_state(gdk_keymap_get_for_display(display));
  bool down = false;
  if (virtualKey == vk::shift) down = (state & GDK_SHIFT_MASK) != 0;
  if (virtualKey == vk::control) down = (state & GDK_CONTROL_MASK) != 0;
  if (virtualKey == vk::menu) down = (state & GDK_MOD1_MASK) != 0;
  return down ? static_cast<short>(-32768) : 0;
}

}  // namespace platform
