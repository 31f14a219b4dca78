// Windows on GTK: attachment, message delivery, the default processing of windows and
// dialogs, pointer and keyboard input, and the window functions.
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "platform/cursor.h"
#include "platform/gtk/window_impl.h"
#include "platform/painting.h"

namespace platform {
namespace detail {
namespace {

constexpr char kObjectKey[] = "launcher-window";

std::set<const WindowImpl*> g_alive;
std::vector<WindowImpl*> g_topLevels;  // in stacking order, the top-most last
WindowImpl* g_capture = nullptr;
WindowImpl* g_focus = nullptr;
WindowImpl* g_hover = nullptr;  // the window the pointer was last over
WindowImpl* g_pointerTopLevel = nullptr;
// The key being dispatched: set when its target is a native child that GTK should give it to.
bool g_keyToNative = false;

WindowHandle HandleOf(const WindowImpl* impl) {
  return impl != nullptr ? reinterpret_cast<WindowHandle>(impl->widget) : nullptr;
}

unsigned KeyFlags(guint state) {
  unsigned flags = 0;
  if (state & GDK_BUTTON1_MASK) flags |= mk::leftButton;
  if (state & GDK_BUTTON3_MASK) flags |= mk::rightButton;
  if (state & GDK_BUTTON2_MASK) flags |= mk::middleButton;
  if (state & GDK_SHIFT_MASK) flags |= mk::shift;
  if (state & GDK_CONTROL_MASK) flags |= mk::control;
  return flags;
}

std::intptr_t PointLParam(Point point) { return MakeLParam(point.x, point.y); }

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

// Double-clicks as the system reports them to windows that ask for them (push buttons and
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
// GDK's own double-click events are not used: IsDoubleClick decides as the system does.
// Presses outside the client area (as the window's hit-testing tells) come as non-client
// presses.
gboolean OnButton(GtkWidget*, GdkEventButton* event, WindowImpl* top) {
  if (top->widget == nullptr || (event->button != 1 && event->button != 3)) return TRUE;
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
// pre-translation first, as the system's modal loop offers the messages of every window in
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
  // As the system reports them: F10 and keys pressed with Alt are system keys.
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

gboolean OnConfigure(GtkWidget*, GdkEventConfigure* event, WindowImpl* impl) {
  if (impl->widget == nullptr) return FALSE;
  const Rect reported{event->x, event->y, event->x + event->width, event->y + event->height};
  PlaceWindow(*impl, reported, false);
  return FALSE;
}

gboolean OnDelete(GtkWidget*, GdkEvent*, WindowImpl* impl) {
  if (impl->widget != nullptr) Deliver(*impl, wm::close);
  return TRUE;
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

void DestroyMessages(WindowImpl& impl) {
  Deliver(impl, wm::destroy);
  for (WindowImpl* child : std::vector<WindowImpl*>(impl.children)) DestroyMessages(*child);
}

void Forget(WindowImpl& impl) {
  for (WindowImpl* child : std::vector<WindowImpl*>(impl.children)) Forget(*child);
  Deliver(impl, wm::ncDestroy);
  if (g_capture == &impl) g_capture = nullptr;
  if (g_focus == &impl) g_focus = nullptr;
  if (g_hover == &impl) g_hover = nullptr;
  if (g_pointerTopLevel == &impl) g_pointerTopLevel = nullptr;
  if (impl.parent != nullptr) {
    auto& list = impl.kind == Kind::overlay ? impl.parent->overlays : impl.parent->children;
    list.erase(std::remove(list.begin(), list.end(), &impl), list.end());
    if (impl.parent->lastFocus == &impl) impl.parent->lastFocus = nullptr;
  }
  g_topLevels.erase(std::remove(g_topLevels.begin(), g_topLevels.end(), &impl), g_topLevels.end());
  g_object_set_data(G_OBJECT(impl.widget), kObjectKey, nullptr);
  impl.widget = nullptr;
  impl.client = nullptr;
  impl.children.clear();
  impl.parent = nullptr;
  impl.visible = false;
  if (impl.layer != nullptr) cairo_surface_destroy(impl.layer);
  if (impl.composed != nullptr) cairo_surface_destroy(impl.composed);
  if (impl.keyed != nullptr) cairo_surface_destroy(impl.keyed);
  if (impl.shape != nullptr) cairo_region_destroy(impl.shape);
  if (impl.shapeIdle != 0) g_source_remove(impl.shapeIdle);
  impl.shapeIdle = 0;
  impl.layer = impl.composed = impl.keyed = nullptr;
  impl.shape = nullptr;
}

// Owned windows go first, then the window and its children (wm::destroy parent first,
// wm::ncDestroy children first), then the native widget.
void DestroyTree(WindowImpl& impl) {
  if (impl.widget == nullptr || impl.destroying) return;
  impl.destroying = true;
  for (WindowImpl* overlay : std::vector<WindowImpl*>(impl.overlays)) DestroyTree(*overlay);
  for (WindowImpl* owned : std::vector<WindowImpl*>(g_topLevels)) {
    if (owned->parent == &impl) DestroyTree(*owned);
  }
  WindowImpl* parentTop = impl.kind == Kind::topLevel ? nullptr : TopLevelOf(&impl);
  GtkWidget* widget = impl.widget;
  DestroyMessages(impl);
  Forget(impl);
  impl.destroying = false;
  gtk_widget_destroy(widget);
  if (parentTop != nullptr && parentTop->widget != nullptr) Invalidate(*parentTop);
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

WindowImpl* WindowImpl::Of(WindowHandle handle) {
  if (handle == nullptr) return nullptr;
  auto* widget = reinterpret_cast<GtkWidget*>(handle);
  if (!GTK_IS_WIDGET(widget)) return nullptr;
  return static_cast<WindowImpl*>(g_object_get_data(G_OBJECT(widget), kObjectKey));
}

bool IsAlive(const WindowImpl* impl) { return impl != nullptr && g_alive.count(impl) != 0; }

WindowImpl* LiveWindowOf(WindowHandle handle) {
  if (handle == nullptr) return nullptr;
  for (const WindowImpl* impl : g_alive) {
    if (impl->widget != nullptr && HandleOf(impl) == handle) return const_cast<WindowImpl*>(impl);
  }
  return nullptr;
}
WindowImpl* PointerTopLevel() { return g_pointerTopLevel; }

WindowImpl* TopLevelOf(WindowImpl* impl) {
  while (impl != nullptr && impl->kind != Kind::topLevel) impl = impl->parent;
  return impl;
}

Point ScreenOrigin(const WindowImpl& impl) {
  if (impl.kind == Kind::topLevel || impl.parent == nullptr) return impl.rect.TopLeft();
  const Point parent = ScreenOrigin(*impl.parent);
  return {parent.x + impl.rect.left, parent.y + impl.rect.top};
}

std::intptr_t Deliver(WindowImpl& impl, unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  if (impl.object == nullptr) return 0;
  const Message saved = impl.current;
  impl.current = Message{message, wParam, lParam};
  const std::intptr_t result = impl.object->WindowProc(message, wParam, lParam);
  impl.current = saved;
  return result;
}

void Invalidate(WindowImpl& impl) {
  if (impl.widget != nullptr) gtk_widget_queue_draw(impl.widget);
}

void DeliverKey(WindowImpl& target, const Message& message) {
  if (target.kind == Kind::native) {
    g_keyToNative = true;
    return;
  }
  Deliver(target, message.message, message.wParam, message.lParam);
}

bool IsInDialog(const WindowImpl& impl, const WindowImpl& dialog) {
  if (&impl == &dialog) return true;
  return (impl.kind == Kind::control || impl.kind == Kind::native) && impl.parent == &dialog;
}

void AttachWidget(Window& window, WindowImpl& impl, GtkWidget* widget) {
  impl.object = &window;
  impl.widget = widget;
  g_alive.insert(&impl);
  g_object_set_data(G_OBJECT(widget), kObjectKey, &impl);
  switch (impl.kind) {
    case Kind::topLevel:
      gtk_widget_add_events(widget, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                        GDK_LEAVE_NOTIFY_MASK | GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK |
                                        GDK_STRUCTURE_MASK | GDK_FOCUS_CHANGE_MASK);
      g_signal_connect(widget, "draw", G_CALLBACK(DrawTopLevel), &impl);
      g_signal_connect(widget, "button-press-event", G_CALLBACK(OnButton), &impl);
      g_signal_connect(widget, "button-release-event", G_CALLBACK(OnButton), &impl);
      g_signal_connect(widget, "motion-notify-event", G_CALLBACK(OnMotion), &impl);
      g_signal_connect(widget, "leave-notify-event", G_CALLBACK(OnLeave), &impl);
      g_signal_connect(widget, "key-press-event", G_CALLBACK(OnKey), &impl);
      g_signal_connect(widget, "key-release-event", G_CALLBACK(OnKey), &impl);
      g_signal_connect(widget, "configure-event", G_CALLBACK(OnConfigure), &impl);
      g_signal_connect(widget, "delete-event", G_CALLBACK(OnDelete), &impl);
      g_signal_connect(widget, "focus-out-event", G_CALLBACK(OnFocusOut), &impl);
      g_signal_connect(widget, "focus-in-event", G_CALLBACK(OnFocusIn), &impl);
      g_topLevels.push_back(&impl);
      break;
    case Kind::control:
      // Pointer input reaches controls through their top-level window (HitTest).
      break;
    case Kind::native:
      g_signal_connect(widget, "focus-in-event", G_CALLBACK(OnNativeFocusIn), &impl);
      g_signal_connect(widget, "button-press-event", G_CALLBACK(OnNativeButton), &impl);
      g_signal_connect(widget, "button-release-event", G_CALLBACK(OnNativeButton), &impl);
      break;
    case Kind::overlay:
      break;
  }
  WindowImpl::PreSubclass(window);
}

void SetVisible(WindowImpl& impl, bool visible) {
  if (impl.widget == nullptr) return;
  impl.visible = visible;
  if (visible) {
    impl.style |= ws::visible;
  } else {
    impl.style &= ~ws::visible;
  }
  if (impl.kind == Kind::topLevel) {
    if (visible) {
      gtk_window_set_decorated(GTK_WINDOW(impl.widget), (impl.style & ws::caption) == ws::caption);
      gtk_widget_show(impl.client);
      gtk_widget_show(impl.widget);
      // Where the window system may have put it elsewhere, keep our place.
      gtk_window_move(GTK_WINDOW(impl.widget), impl.rect.left, impl.rect.top);
    } else {
      gtk_widget_hide(impl.widget);
    }
    return;
  }
  if (visible) {
    gtk_widget_show(impl.widget);
  } else {
    gtk_widget_hide(impl.widget);
  }
  if (WindowImpl* top = TopLevelOf(&impl)) Invalidate(*top);
}

void PlaceWindow(WindowImpl& impl, Rect rect, bool moveNative) {
  if (impl.widget == nullptr) return;
  const bool moved = rect.TopLeft() != impl.rect.TopLeft();
  const bool sized = rect.Width() != impl.rect.Width() || rect.Height() != impl.rect.Height();
  impl.rect = rect;
  if (impl.kind == Kind::topLevel) {
    // When the window system moved it, the window is only told.
    if (moveNative && moved) gtk_window_move(GTK_WINDOW(impl.widget), rect.left, rect.top);
    if (moveNative && sized) {
      // A window the user may resize keeps its client area's request at the minimum.
      const bool resizable = impl.minimumTrack.cx > 0 || impl.minimumTrack.cy > 0;
      gtk_widget_set_size_request(impl.client, resizable ? impl.minimumTrack.cx : rect.Width(),
                                  resizable ? impl.minimumTrack.cy : rect.Height());
      gtk_window_resize(GTK_WINDOW(impl.widget), std::max(1, rect.Width()), std::max(1, rect.Height()));
    }
  } else if (impl.parent != nullptr) {
    GtkWidget* container = impl.kind == Kind::overlay ? TopLevelOf(&impl)->client : impl.parent->client;
    if (moved) gtk_fixed_move(GTK_FIXED(container), impl.widget, rect.left, rect.top);
    if (sized) gtk_widget_set_size_request(impl.widget, std::max(0, rect.Width()), std::max(0, rect.Height()));
    if (WindowImpl* top = TopLevelOf(&impl)) Invalidate(*top);
  }
  if (moved) {
    const Point origin = impl.kind == Kind::control ? rect.TopLeft() : ScreenOrigin(impl);
    Deliver(impl, wm::move, 0, PointLParam(origin));
  }
  if (sized && impl.widget != nullptr) Deliver(impl, wm::size, 0, MakeLParam(rect.Width(), rect.Height()));
}

// The pointer shape the system gives a hit code: the sizing arrows over sides and corners.
SystemCursor DefaultCursor(int hit) {
  switch (hit) {
    case ht::left:
    case ht::right:
      return SystemCursor::sizeWestEast;
    case ht::top:
    case ht::bottom:
      return SystemCursor::sizeNorthSouth;
    case ht::topLeft:
    case ht::bottomRight:
      return SystemCursor::sizeNorthWestSouthEast;
    case ht::topRight:
    case ht::bottomLeft:
      return SystemCursor::sizeNorthEastSouthWest;
    default:
      return SystemCursor::arrow;
  }
}

// The default processing of the message being handled.
std::intptr_t DefaultProcessing(WindowImpl& impl, const Message& message) {
  switch (message.message) {
    case wm::ncHitTest:
      return ht::client;
    case wm::setCursor: {
      // The parent chooses first; else the arrow, or the sizing arrows over a frame.
      if (impl.parent != nullptr && impl.kind == Kind::control && Deliver(*impl.parent, wm::setCursor, message.wParam,
                                                                           message.lParam) != 0) {
        return 1;
      }
      SetCursor(LoadSystemCursor(DefaultCursor(LowSigned(message.lParam))));
      return 1;
    }
    case wm::ncLeftButtonDown: {
      const int hit = static_cast<int>(message.wParam);
      if (hit >= ht::left && hit <= ht::bottomRight) {
        Deliver(impl, wm::sysCommand, sc::size + static_cast<unsigned>(hit - ht::left + 1), message.lParam);
      } else if (hit == ht::caption) {
        Deliver(impl, wm::sysCommand, sc::move + static_cast<unsigned>(ht::caption), message.lParam);
      }
      return 0;
    }
    default:
      break;
  }
  if (impl.isButton) return ButtonDefault(impl, message);
  switch (message.message) {
    case wm::close:
      if (impl.isDialog) {
        return Deliver(impl, wm::command, kIdCancelCommand | (static_cast<unsigned>(bn::clicked) << 16), 0);
      }
      DestroyWindow(HandleOf(&impl));
      return 0;
    case wm::eraseBackground: {
      auto* dc = reinterpret_cast<DeviceContext*>(message.wParam);
      BrushHandle brush = nullptr;
      if (impl.isDialog) {
        brush = reinterpret_cast<BrushHandle>(
            Deliver(impl, wm::ctlColorDialog, message.wParam, reinterpret_cast<std::intptr_t>(HandleOf(&impl))));
      }
      const Rect client{0, 0, impl.rect.Width(), impl.rect.Height()};
      if (brush != nullptr) {
        dc->FillRect(client, brush);
      } else {
        dc->FillSolidRect(client, GetSysColor(sysColor::buttonFace));
      }
      return 1;
    }
    case wm::sysCommand: {
      WindowImpl* top = TopLevelOf(&impl);
      if (top == nullptr || top->widget == nullptr) return 0;
      GtkWindow* window = GTK_WINDOW(top->widget);
      switch (message.wParam & 0xFFF0) {
        case sc::move: {
          // The window system's interactive move, with the pointer button that is down.
          GdkEvent* event = gtk_get_current_event();
          guint button = 1;
          guint32 time = gtk_get_current_event_time();
          Point pointer;
          GetCursorPos(pointer);
          if (event != nullptr && event->type == GDK_BUTTON_PRESS) button = event->button.button;
          if (event != nullptr) gdk_event_free(event);
          gtk_window_begin_move_drag(window, static_cast<gint>(button), pointer.x, pointer.y, time);
          return 0;
        }
        case sc::size: {
          // The window system's interactive resize from the side or corner the command
          // names (its low four bits), with the pointer button that is down.
          const unsigned direction = message.wParam & 0xF;
          if (direction < 1 || direction > 8) return 0;
          static constexpr GdkWindowEdge kEdges[] = {
              GDK_WINDOW_EDGE_WEST,       GDK_WINDOW_EDGE_EAST,       GDK_WINDOW_EDGE_NORTH,
              GDK_WINDOW_EDGE_NORTH_WEST, GDK_WINDOW_EDGE_NORTH_EAST, GDK_WINDOW_EDGE_SOUTH,
              GDK_WINDOW_EDGE_SOUTH_WEST, GDK_WINDOW_EDGE_SOUTH_EAST};
          GdkEvent* event = gtk_get_current_event();
          guint button = 1;
          if (event != nullptr && event->type == GDK_BUTTON_PRESS) button = event->button.button;
          if (event != nullptr) gdk_event_free(event);
          Point pointer;
          GetCursorPos(pointer);
          gtk_window_begin_resize_drag(window, kEdges[direction - 1], static_cast<gint>(button), pointer.x, pointer.y,
                                       gtk_get_current_event_time());
          return 0;
        }
        case sc::minimize:
          gtk_window_iconify(window);
          return 0;
        case sc::maximize:
          gtk_window_maximize(window);
          return 0;
        case sc::restore:
          gtk_window_unmaximize(window);
          gtk_window_deiconify(window);
          return 0;
        case sc::close:
          Deliver(*top, wm::close);
          return 0;
        default:
          return 0;
      }
    }
    default:
      return 0;
  }
}

}  // namespace detail

using detail::Kind;
using detail::WindowImpl;

Window::Window() : impl_(new WindowImpl) {}

Window::~Window() {
  // The object's handlers are no longer there to be called.
  impl_->object = nullptr;
  if (impl_->widget != nullptr) DestroyWindow(Handle());
  detail::g_alive.erase(impl_);
  delete impl_;
}

WindowHandle Window::Handle() const { return reinterpret_cast<WindowHandle>(impl_->widget); }

Window* Window::FromHandle(WindowHandle window) {
  WindowImpl* impl = WindowImpl::Of(window);
  return impl != nullptr ? impl->object : nullptr;
}

std::intptr_t Window::Default() {
  if (impl_->widget == nullptr) return 0;
  return detail::DefaultProcessing(*impl_, impl_->current);
}

bool ShowWindow(WindowHandle window, int command) {
  WindowImpl* impl = WindowImpl::Of(window);
  if (impl == nullptr) return false;
  const bool wasVisible = impl->visible;
  WindowImpl* top = detail::TopLevelOf(impl);
  switch (command) {
    case sw::hide:
      detail::SetVisible(*impl, false);
      break;
    case sw::minimize:
    case sw::showMinimized:
      if (top != nullptr) gtk_window_iconify(GTK_WINDOW(top->widget));
      break;
    case sw::maximize:
      detail::SetVisible(*impl, true);
      if (top != nullptr) gtk_window_maximize(GTK_WINDOW(top->widget));
      break;
    case sw::restore:
      detail::SetVisible(*impl, true);
      if (top != nullptr) {
        gtk_window_deiconify(GTK_WINDOW(top->widget));
        gtk_window_unmaximize(GTK_WINDOW(top->widget));
      }
      break;
    default:
      detail::SetVisible(*impl, true);
      break;
  }
  return wasVisible;
}

bool MoveWindow(WindowHandle window, int x, int y, int width, int height, bool) {
  return SetWindowPos(window, nullptr, x, y, width, height, swp::noZOrder);
}

bool SetWindowPos(WindowHandle window, WindowHandle, int x, int y, int cx, int cy, unsigned flags) {
  WindowImpl* impl = WindowImpl::Of(window);
  if (impl == nullptr || impl->widget == nullptr) return false;
  Point position{x, y};
  if (impl->kind == Kind::overlay && impl->parent != nullptr) {
    // Popups are placed in screen coordinates; this one lives in its owner's surface.
    const Point owner = detail::ScreenOrigin(*impl->parent);
    position = {x - owner.x, y - owner.y};
  }
  Rect rect = impl->rect;
  if ((flags & swp::noMove) == 0)
    rect = {position.x, position.y, position.x + rect.Width(), position.y + rect.Height()};
  if ((flags & swp::noSize) == 0) rect = {rect.left, rect.top, rect.left + cx, rect.top + cy};
  detail::PlaceWindow(*impl, rect);
  return true;
}

Rect GetWindowRect(WindowHandle window) {
  WindowImpl* impl = WindowImpl::Of(window);
  if (impl == nullptr) return {};
  const Point origin = detail::ScreenOrigin(*impl);
  return {origin.x, origin.y, origin.x + impl->rect.Width(), origin.y + impl->rect.Height()};
}

Rect GetClientRect(WindowHandle window) {
  WindowImpl* impl = WindowImpl::Of(window);
  if (impl == nullptr) return {};
  return {0, 0, impl->rect.Width(), impl->rect.Height()};
}

Point ClientToScreen(WindowHandle window, Point point) {
  WindowImpl* impl = WindowImpl::Of(window);
  if (impl == nullptr) return point;
  const Point origin = detail::ScreenOrigin(*impl);
  return {point.x + origin.x, point.y + origin.y};
}

Point ScreenToClient(WindowHandle window, Point point) {
  WindowImpl* impl = WindowImpl::Of(window);
  if (impl == nullptr) return point;
  const Point origin = detail::ScreenOrigin(*impl);
  return {point.x - origin.x, point.y - origin.y};
}

WindowHandle GetParent(WindowHandle window) {
  WindowImpl* impl = WindowImpl::Of(window);
  return impl != nullptr ? detail::HandleOf(impl->parent) : nullptr;
}

int GetDlgCtrlID(WindowHandle window) {
  WindowImpl* impl = WindowImpl::Of(window);
  return impl != nullptr ? impl->id : 0;
}

std::uint32_t GetStyle(WindowHandle window) {
  WindowImpl* impl = WindowImpl::Of(window);
  return impl != nullptr ? impl->style : 0;
}

void SetStyle(WindowHandle window, std::uint32_t style) {
  WindowImpl* impl = WindowImpl::Of(window);
  if (impl == nullptr) return;
  impl->style = style;
  if (impl->kind == Kind::topLevel && impl->visible) {
    gtk_window_set_decorated(GTK_WINDOW(impl->widget), (style & ws::caption) == ws::caption);
  }
  detail::Invalidate(*impl);
}

std::uint32_t GetExStyle(WindowHandle window) {
  WindowImpl* impl = WindowImpl::Of(window);
  return impl != nullptr ? impl->exStyle : 0;
}

void SetExStyle(WindowHandle window, std::uint32_t exStyle) {
  WindowImpl* impl = WindowImpl::Of(window);
  if (impl == nullptr) return;
  impl->exStyle = exStyle;
  if (impl->kind == Kind::topLevel) {
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(impl->widget),
                                     impl->parent != nullptr && (exStyle & wsEx::appWindow) == 0);
  }
}

void SetWindowTextUtf8(WindowHandle window, const std::string& text) {
  WindowImpl* impl = WindowImpl::Of(window);
  if (impl == nullptr) return;
  impl->text = text;
  if (impl->kind == Kind::topLevel) gtk_window_set_title(GTK_WINDOW(impl->widget), text.c_str());
  detail::Invalidate(*impl);
}

std::string GetWindowTextUtf8(WindowHandle window) {
  WindowImpl* impl = WindowImpl::Of(window);
  return impl != nullptr ? impl->text : std::string();
}

void InvalidateWindow(WindowHandle window, bool) {
  WindowImpl* impl = WindowImpl::Of(window);
  if (impl != nullptr) detail::Invalidate(*impl);
}

bool RedrawWindow(WindowHandle window, unsigned flags) {
  WindowImpl* impl = WindowImpl::Of(window);
  if (impl == nullptr || impl->widget == nullptr) return false;
  if ((flags & rdw::invalidate) == 0) return true;
  WindowImpl* top = detail::TopLevelOf(impl);
  if (impl->kind == Kind::control && top != nullptr && top->paintCr != nullptr) return true;
  detail::Invalidate(*impl);
  return true;
}

std::intptr_t SendWindowMessage(WindowHandle window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  WindowImpl* impl = WindowImpl::Of(window);
  if (impl == nullptr || impl->widget == nullptr) return 0;
  return detail::Deliver(*impl, message, wParam, lParam);
}

bool DestroyWindow(WindowHandle window) {
  WindowImpl* impl = WindowImpl::Of(window);
  if (impl == nullptr || impl->widget == nullptr) return false;
  detail::DestroyTree(*impl);
  return true;
}

bool IsWindow(WindowHandle window) {
  WindowImpl* impl = WindowImpl::Of(window);
  return impl != nullptr && impl->widget != nullptr;
}

bool IsWindowVisible(WindowHandle window) {
  for (WindowImpl* impl = WindowImpl::Of(window); impl != nullptr;
       impl = impl->kind == Kind::topLevel ? nullptr : impl->parent) {
    if (!impl->visible) return false;
  }
  return WindowImpl::Of(window) != nullptr;
}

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

bool GetCursorPos(Point& point) {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return false;
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
  if (pointer == nullptr) return false;
  gint x = 0;
  gint y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  point = {x, y};
  return true;
}

WindowHandle WindowFromPoint(Point point) {
  for (auto it = detail::g_topLevels.rbegin(); it != detail::g_topLevels.rend(); ++it) {
    WindowImpl& top = **it;
    if (!top.visible || top.widget == nullptr || !top.rect.Contains(point)) continue;
    const Point client{point.x - top.rect.left, point.y - top.rect.top};
    if (!detail::TakesInputAt(top, client)) continue;
    return detail::HandleOf(detail::HitTest(top, client));
  }
  return nullptr;
}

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

Rect GetWorkArea() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return {};
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
  if (monitor == nullptr) return {};
  GdkRectangle area{};
  gdk_monitor_get_workarea(monitor, &area);
  return {area.x, area.y, area.x + area.width, area.y + area.height};
}

// The window system draws no frame that we could know of before it shows the window.
bool AdjustWindowRect(Rect&, std::uint32_t, bool) { return true; }

}  // namespace platform
