// Windows on GTK: the life of window objects and their native widgets (attachment, the
// registry of live windows, destruction), message delivery, placement and visibility, and
// the window functions on a window's own state.
#include <gtk/gtk.h>

#include <algorithm>
#include <set>
#include <unordered_map>

#include "platform/gtk/display_x11.h"
#include "platform/gtk/window_impl.h"

namespace platform {
namespace detail {
namespace {

// Key under which each native widget keeps a pointer to its WindowImpl; Forget sets it back to
// nullptr.
constexpr char kObjectKey[] = "launcher-window";

// WindowImpls that have had a widget attached and whose Window object still exists: AttachWidget
// inserts and only ~Window erases, so an entry outlives the destruction of the widget itself.
std::set<const WindowImpl*> g_alive;
// The windows that have a native widget, by handle: a handle is looked up here before
// anything touches it, since it may name a widget that is gone.
std::unordered_map<WindowHandle, WindowImpl*> g_byHandle;
// Only top-level windows are appended here, by AttachWidget; Forget removes them, and DestroyTree
// scans the list for windows owned by the one being destroyed.
std::vector<WindowImpl*> g_topLevels;  // in stacking order, the top-most last

// The window system's placement is recorded with moveNative false, so nothing is moved back, yet
// wm::move and wm::size still go out when they changed. Example: an event at 100,50 sized 640x480
// gives Rect{100, 50, 740, 530}.
gboolean OnConfigure(GtkWidget*, GdkEventConfigure* event, WindowImpl* impl) {
  if (impl->widget == nullptr) return FALSE;
  const Rect reported{event->x, event->y, event->x + event->width, event->y + event->height};
  PlaceWindow(*impl, reported, false);
  return FALSE;
}

// Returning TRUE keeps GTK from destroying the window itself; the close request only becomes
// wm::close for the window's own handling.
gboolean OnDelete(GtkWidget*, GdkEvent*, WindowImpl* impl) {
  if (impl->widget != nullptr) Deliver(*impl, wm::close);
  return TRUE;
}

// wm::destroy reaches a parent before its children. The child list is copied because a handler may
// change impl.children during the loop.
void DestroyMessages(WindowImpl& impl) {
  Deliver(impl, wm::destroy);
  for (WindowImpl* child : std::vector<WindowImpl*>(impl.children)) DestroyMessages(*child);
}

// Children are forgotten first, so wm::ncDestroy reaches the deepest windows before their parents.
// Overlays are not walked here; DestroyTree destroys them beforehand.
void Forget(WindowImpl& impl) {
  for (WindowImpl* child : std::vector<WindowImpl*>(impl.children)) Forget(*child);
  Deliver(impl, wm::ncDestroy);
  ForgetPointer(impl);
  ForgetFocus(impl);
  if (impl.parent != nullptr) {
    // Overlays sit in their parent's overlays list, every other kind in children, so each is
    // removed from its own list.
    auto& list = impl.kind == Kind::overlay ? impl.parent->overlays : impl.parent->children;
    list.erase(std::remove(list.begin(), list.end(), &impl), list.end());
    if (impl.parent->lastFocus == &impl) impl.parent->lastFocus = nullptr;
  }
  g_topLevels.erase(std::remove(g_topLevels.begin(), g_topLevels.end(), &impl), g_topLevels.end());
  g_object_set_data(G_OBJECT(impl.widget), kObjectKey, nullptr);
  // Must come before impl.widget is cleared, since HandleOf reads the widget pointer to form the
  // key.
  g_byHandle.erase(HandleOf(&impl));
  impl.widget = nullptr;
  impl.client = nullptr;
  impl.children.clear();
  impl.parent = nullptr;
  impl.visible = false;
  if (impl.layer != nullptr) cairo_surface_destroy(impl.layer);
  if (impl.composed != nullptr) cairo_surface_destroy(impl.composed);
  if (impl.keyed != nullptr) cairo_surface_destroy(impl.keyed);
  if (impl.shape != nullptr) cairo_region_destroy(impl.shape);
  // Pending idle sources hold the impl pointer; removing them keeps them from running on a window
  // that has no widget.
  if (impl.shapeIdle != 0) g_source_remove(impl.shapeIdle);
  impl.shapeIdle = 0;
  if (impl.hideIdle != 0) g_source_remove(impl.hideIdle);
  impl.hideIdle = 0;
  impl.layer = impl.composed = impl.keyed = nullptr;
  impl.shape = nullptr;
}

// Owned windows go first, then the window and its children (wm::destroy parent first,
// wm::ncDestroy children first), then the native widget.
void DestroyTree(WindowImpl& impl) {
  // The destroying flag makes a DestroyWindow on the same window from inside its wm::destroy or
  // wm::ncDestroy handling return at once instead of recursing.
  if (impl.widget == nullptr || impl.destroying) return;
  impl.destroying = true;
  for (WindowImpl* overlay : std::vector<WindowImpl*>(impl.overlays)) DestroyTree(*overlay);
  // Iterates a copy because each nested DestroyTree erases entries from g_topLevels through
  // Forget.
  for (WindowImpl* owned : std::vector<WindowImpl*>(g_topLevels)) {
    if (owned->parent == &impl) DestroyTree(*owned);
  }
  // Taken before Forget, which clears impl.parent; the top-level is redrawn afterwards so the area
  // the child covered is repainted.
  WindowImpl* parentTop = impl.kind == Kind::topLevel ? nullptr : TopLevelOf(&impl);
  // Saved because Forget sets impl.widget to nullptr, yet the widget must still be destroyed after
  // the messages went out.
  GtkWidget* widget = impl.widget;
  DestroyMessages(impl);
  Forget(impl);
  impl.destroying = false;
  gtk_widget_destroy(widget);
  if (parentTop != nullptr && parentTop->widget != nullptr) Invalidate(*parentTop);
}

// Runs once; it hides nothing when the window was shown again or lost its widget before the main
// loop got to it.
gboolean HideWhenIdle(gpointer data) {
  auto* impl = static_cast<WindowImpl*>(data);
  impl->hideIdle = 0;
  if (impl->widget != nullptr && !impl->visible) gtk_widget_hide(impl->widget);
  return G_SOURCE_REMOVE;
}

// The window manager's move of a top-level window, when the event being handled is a
// motion with the left button down over it; once per press.
bool StartedMoveDrag(WindowImpl& top) {
  // While moveDragStarted is set, each call reports the drag as begun without asking the window
  // manager again.
  if (top.moveDragStarted) return true;
  GdkEvent* event = gtk_get_current_event();
  if (event == nullptr) return false;
  // The motion may arrive on a child GDK window, hence the comparison against its top-level GDK
  // window.
  const bool dragging = event->type == GDK_MOTION_NOTIFY && (event->motion.state & GDK_BUTTON1_MASK) != 0 &&
                        gtk_widget_get_window(top.widget) == gdk_window_get_toplevel(event->motion.window);
  if (dragging) {
    gtk_window_begin_move_drag(GTK_WINDOW(top.widget), 1, static_cast<gint>(event->motion.x_root),
                               static_cast<gint>(event->motion.y_root), event->motion.time);
    top.moveDragStarted = true;
  }
  // gtk_get_current_event hands back a copy, which is freed here on both outcomes.
  gdk_event_free(event);
  return dragging;
}

// The window manager's word on maximised and full screen, where it sizes the window
// itself: a state it ended (a key of its own, a drag off the top) is no longer asked for.
gboolean OnWindowState(GtkWidget*, GdkEventWindowState* event, WindowImpl* impl) {
  // On X11, PlaceWindow never consults wantMaximized or wantFullScreen, so the flags are left as
  // they were set.
  if (impl->widget == nullptr || IsX11Display(gtk_widget_get_display(impl->widget))) return FALSE;
  if ((event->changed_mask & GDK_WINDOW_STATE_MAXIMIZED) != 0 &&
      (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) == 0) {
    impl->wantMaximized = false;
  }
  if ((event->changed_mask & GDK_WINDOW_STATE_FULLSCREEN) != 0 &&
      (event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) == 0) {
    impl->wantFullScreen = false;
  }
  return FALSE;
}

}  // namespace

// The handle is the widget pointer itself, so a window without a widget has a null handle.
WindowHandle HandleOf(const WindowImpl* impl) {
  return impl != nullptr ? reinterpret_cast<WindowHandle>(impl->widget) : nullptr;
}

const std::vector<WindowImpl*>& TopLevels() { return g_topLevels; }

// Resolves only through g_byHandle, so a handle whose window has been forgotten yields nullptr.
WindowImpl* WindowImpl::Of(WindowHandle handle) { return LiveWindowOf(handle); }

// Goes by the object, not by the handle: true from attachment until the Window object is
// destroyed, even after its widget is gone.
bool IsAlive(const WindowImpl* impl) { return impl != nullptr && g_alive.count(impl) != 0; }

WindowImpl* LiveWindowOf(WindowHandle handle) {
  if (handle == nullptr) return nullptr;
  const auto found = g_byHandle.find(handle);
  return found != g_byHandle.end() ? found->second : nullptr;
}

// Returns nullptr for a window with no top-level ancestor.
WindowImpl* TopLevelOf(WindowImpl* impl) {
  while (impl != nullptr && impl->kind != Kind::topLevel) impl = impl->parent;
  return impl;
}

// Rects of windows that are not top-level are relative to their parent and are summed up the
// chain. Example: a top-level at (100, 50), a child at (10, 20) and its child at (5, 5) give (115,
// 75).
Point ScreenOrigin(const WindowImpl& impl) {
  if (impl.kind == Kind::topLevel || impl.parent == nullptr) return impl.rect.TopLeft();
  const Point parent = ScreenOrigin(*impl.parent);
  return {parent.x + impl.rect.left, parent.y + impl.rect.top};
}

// The outer message is saved and restored so a nested Deliver during WindowProc leaves
// impl.current, which Window::Default processes, as it was. A window whose object is gone gets
// nothing and yields 0.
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

// True for the dialog itself and for its direct control or native children; deeper descendants and
// overlays do not count.
bool IsInDialog(const WindowImpl& impl, const WindowImpl& dialog) {
  if (&impl == &dialog) return true;
  return (impl.kind == Kind::control || impl.kind == Kind::native) && impl.parent == &dialog;
}

// The window is registered by handle before any signal is connected and before PreSubclass runs,
// so handlers and the subclass can already find it through LiveWindowOf.
void AttachWidget(Window& window, WindowImpl& impl, GtkWidget* widget) {
  impl.object = &window;
  impl.widget = widget;
  g_alive.insert(&impl);
  g_byHandle[HandleOf(&impl)] = &impl;
  g_object_set_data(G_OBJECT(widget), kObjectKey, &impl);
  switch (impl.kind) {
    case Kind::topLevel:
      // Without these masks the top-level's GDK window would not deliver motion, button, leave,
      // key, configure or focus events to the handlers connected below.
      gtk_widget_add_events(widget, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                        GDK_LEAVE_NOTIFY_MASK | GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK |
                                        GDK_STRUCTURE_MASK | GDK_FOCUS_CHANGE_MASK);
      g_signal_connect(widget, "draw", G_CALLBACK(DrawTopLevel), &impl);
      ConnectPointerEvents(impl);
      ConnectKeyAndFocusEvents(impl);
      g_signal_connect(widget, "configure-event", G_CALLBACK(OnConfigure), &impl);
      g_signal_connect(widget, "delete-event", G_CALLBACK(OnDelete), &impl);
      g_signal_connect(widget, "window-state-event", G_CALLBACK(OnWindowState), &impl);
      g_topLevels.push_back(&impl);
      break;
    case Kind::control:
      // Pointer input reaches controls through their top-level window (HitTest).
      break;
    case Kind::native:
      ConnectNativeFocusEvents(impl);
      ConnectNativePointerEvents(impl);
      break;
    case Kind::overlay:
      break;
  }
  WindowImpl::PreSubclass(window);
}

// The visible flag and ws::visible are kept in step, whatever the kind.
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
      if (impl.hideIdle != 0) g_source_remove(impl.hideIdle);
      impl.hideIdle = 0;
      // Decorations follow ws::caption each time the window is shown; SetStyle applies them at
      // once only to a visible window.
      gtk_window_set_decorated(GTK_WINDOW(impl.widget), (impl.style & ws::caption) == ws::caption);
      gtk_widget_show(impl.client);
      gtk_widget_show(impl.widget);
      // Where the window system may have put it elsewhere, keep our place.
      gtk_window_move(GTK_WINDOW(impl.widget), impl.rect.left, impl.rect.top);
    } else if (impl.hideIdle == 0) {
      // Hidden when the main loop's turn is over: a window hidden and shown again meanwhile
      // (to be placed anew) stays the same window for the window system, which would
      // otherwise forget its state and, on Wayland, make a new window of it.
      impl.hideIdle = g_idle_add(HideWhenIdle, &impl);
    }
    return;
  }
  if (visible) {
    gtk_widget_show(impl.widget);
  } else {
    // Children are hidden at once, and the top-level is queued for a redraw so the area they
    // covered is repainted.
    gtk_widget_hide(impl.widget);
  }
  if (WindowImpl* top = TopLevelOf(&impl)) Invalidate(*top);
}

// moved and sized compare against the stored rect before it is overwritten. moveNative is false
// when the window system reported the placement, so nothing is sent back to it.
void PlaceWindow(WindowImpl& impl, Rect rect, bool moveNative) {
  if (impl.widget == nullptr) return;
  bool moved = rect.TopLeft() != impl.rect.TopLeft();
  const bool sized = rect.Width() != impl.rect.Width() || rect.Height() != impl.rect.Height();
  impl.rect = rect;
  if (impl.kind == Kind::topLevel) {
    const bool placedBySystem = !IsX11Display(gtk_widget_get_display(impl.widget));
    // A move asked while the left button drags the window, on a display that places its
    // windows itself, becomes the window manager's own move; the position stays ours.
    if (moveNative && moved && placedBySystem && StartedMoveDrag(impl)) {
      rect = {impl.rect.left, impl.rect.top, impl.rect.left + rect.Width(), impl.rect.top + rect.Height()};
      impl.rect = rect;
      // With moved cleared, neither gtk_window_move nor wm::move follows; the stored rect keeps
      // the requested position.
      moved = false;
    }
    // When the window system moved it, the window is only told. Where it places windows
    // itself the position is kept all the same: GTK reports pointer positions against it.
    if (moveNative && moved) gtk_window_move(GTK_WINDOW(impl.widget), rect.left, rect.top);
    // A maximised or full-screen window is sized by a window manager that places windows.
    if (moveNative && sized && !(placedBySystem && (impl.wantMaximized || impl.wantFullScreen))) {
      // A window the user may resize keeps its client area's request at the minimum.
      const bool resizable = impl.minimumTrack.cx > 0 || impl.minimumTrack.cy > 0;
      // Example: with minimumTrack 200x150, the client requests 200x150 while the window is
      // resized to 640x480, so the user can shrink it down to the minimum; without a minimum the
      // request equals the size and fixes it.
      gtk_widget_set_size_request(impl.client, resizable ? impl.minimumTrack.cx : rect.Width(),
                                  resizable ? impl.minimumTrack.cy : rect.Height());
      // gtk_window_resize takes only positive sizes, hence the floor of 1; a 0x0 rect becomes 1x1.
      gtk_window_resize(GTK_WINDOW(impl.widget), std::max(1, rect.Width()), std::max(1, rect.Height()));
    }
  } else if (impl.parent != nullptr) {
    // Overlays are placed in the client container of their top-level, other children in their
    // parent's client.
    GtkWidget* container = impl.kind == Kind::overlay ? TopLevelOf(&impl)->client : impl.parent->client;
    if (moved) gtk_fixed_move(GTK_FIXED(container), impl.widget, rect.left, rect.top);
    // Negative sizes from an inverted rect are requested as 0.
    if (sized) gtk_widget_set_size_request(impl.widget, std::max(0, rect.Width()), std::max(0, rect.Height()));
    if (WindowImpl* top = TopLevelOf(&impl)) Invalidate(*top);
  }
  if (moved) {
    // Controls report their position within the parent; every other kind reports its screen
    // origin.
    const Point origin = impl.kind == Kind::control ? rect.TopLeft() : ScreenOrigin(impl);
    Deliver(impl, wm::move, 0, PointLParam(origin));
  }
  // The widget is checked again because the wm::move handling may have destroyed the window.
  if (sized && impl.widget != nullptr) Deliver(impl, wm::size, 0, MakeLParam(rect.Width(), rect.Height()));
}

}  // namespace detail

using detail::Kind;
using detail::WindowImpl;

Window::Window() : impl_(new WindowImpl) {}

Window::~Window() {
  // The object's handlers are no longer there to be called.
  impl_->object = nullptr;
  if (impl_->widget != nullptr) DestroyWindow(Handle());
  // The only place an entry leaves g_alive, after the widget is already gone.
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
  // Processes the message being delivered right now, as saved in impl_->current by Deliver.
  return detail::DefaultProcessing(*impl_, impl_->current);
}

// Returns the visibility before the call. Minimising does not change the visible flag; maximize
// and restore set wantMaximized, which PlaceWindow reads on displays that place windows
// themselves.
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
      if (top != nullptr) {
        top->wantMaximized = true;
        gtk_window_maximize(GTK_WINDOW(top->widget));
      }
      break;
    case sw::restore:
      detail::SetVisible(*impl, true);
      if (top != nullptr) {
        top->wantMaximized = false;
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
  // The repaint argument is ignored.
  return SetWindowPos(window, nullptr, x, y, width, height, swp::noZOrder);
}

// The insert-after handle is ignored. Example for an overlay: its parent at screen (200, 100) and
// a request at (250, 130) give the position (50, 30).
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
  // Applied after the move, so the new size is measured from the possibly new top-left.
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

// The whole window's size from (0, 0); no frame is subtracted.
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
  // A hidden top-level gets its decorations from SetVisible when shown.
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
    // An owned top-level stays off the taskbar unless it has wsEx::appWindow; one without a parent
    // always shows there.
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
  // A control is not queued for redraw while its top-level's paintCr is set; the call still
  // reports success.
  if (impl->kind == Kind::control && top != nullptr && top->paintCr != nullptr) return true;
  detail::Invalidate(*impl);
  return true;
}

std::intptr_t SendWindowMessage(WindowHandle window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  WindowImpl* impl = WindowImpl::Of(window);
  // Synchronous; yields 0 for an unknown handle or a window without a widget.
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
  // Walks from the window up through its parents, stopping after its top-level; any hidden window
  // on the way makes the result false.
  for (WindowImpl* impl = WindowImpl::Of(window); impl != nullptr;
       impl = impl->kind == Kind::topLevel ? nullptr : impl->parent) {
    if (!impl->visible) return false;
  }
  // The loop also ends for an unknown handle, so this check keeps such a handle from counting as
  // visible.
  return WindowImpl::Of(window) != nullptr;
}

}  // namespace platform
