#pragma once
// The GTK backend's state of one window object. Native windows are GTK widgets:
// - a top-level dialog is a GtkWindow holding a GtkFixed (its client area) for children;
// - a popup dialog owned by one of our top-level windows is laid over its owner's surface
//   (a GtkFixed inside the owner's client area): the window system sees one window, so
//   the pair moves, closes and minimises as one, and the owner composes both, making the
//   popup's colour-keyed pixels see-through;
// - a control is a GtkEventBox with an input-only window, drawn by its owner;
// - a native child is another component's widget (the web view) in its parent's client
//   area, drawn and given input by GTK itself.
// Messages are delivered with the Windows numbers; the default processing of each is here.
//
// How a GDK event becomes a message: AttachWidget (window_gtk.cpp) connects a top-level
// window's signal handlers, and each handler finds the window the event is for and calls
// Deliver with the message a Windows window would get:
// - "draw": wm::eraseBackground and wm::paint for the window, then its controls and
//   overlays drawn by it (surface_gtk.cpp);
// - "configure-event": the window system's move or size, wm::move and wm::size through
//   PlaceWindow; "delete-event": wm::close; "window-state-event": the window manager's own
//   end of maximised or full screen (window_gtk.cpp);
// - button, motion and leave events: hit-tested to the overlay or control under the
//   pointer (or the capture) and delivered as wm::ncHitTest, wm::setCursor, the button and
//   move messages (client or non-client), wm::mouseLeave and wm::captureChanged
//   (pointer_gtk.cpp);
// - key and focus events: keys through the dialogs' pre-translation to the focus window
//   (wm::keyDown, wm::sysKeyDown, ...), wm::setFocus and wm::killFocus as the top-level
//   window gains and loses the focus (keyboard_focus_gtk.cpp).
// A native child gets its own pointer and focus handlers in the same two files. Posted
// messages come through GLib's main loop (post_message_gtk.cpp); what the default
// processing does with a message is in default_processing_gtk.cpp (push buttons:
// button_gtk.cpp).
#include <cairo.h>
#include <gtk/gtk.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/painting.h"
#include "platform/window.h"

namespace platform::detail {

enum class Kind { topLevel, overlay, control, native };

struct WindowImpl {
  Window* object = nullptr;
  GtkWidget* widget = nullptr;  // the handle
  GtkWidget* client = nullptr;  // where child controls go (top-level: its GtkFixed; overlay: itself)
  Kind kind = Kind::control;
  bool isDialog = false;
  bool isButton = false;
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  int id = 0;
  std::string text;
  // The parent of a control, the owner of a top-level window or of an overlay.
  WindowImpl* parent = nullptr;
  std::vector<WindowImpl*> children;  // controls
  std::vector<WindowImpl*> overlays;  // popups laid over this top-level window
  // Top-level: screen position and size. Overlay: offset from its owner's origin and size.
  // Control: position in its parent's client area and size.
  Rect rect;
  bool visible = false;
  bool destroying = false;

  Message current;

  // Layered windows.
  cairo_surface_t* layer = nullptr;  // a top-level window's whole appearance
  bool colourKeyed = false;
  Colour colourKey = 0;
  cairo_surface_t* composed = nullptr;  // top-level: what was last shown, window-sized
  cairo_surface_t* keyed = nullptr;     // overlay: its pixels after colour keying
  cairo_region_t* shape = nullptr;      // top-level: the pixels that take input
  bool shapeApplied = false;
  bool shapeComposited = false;
  guint shapeIdle = 0;

  // Painting: the cycle under way.
  cairo_t* paintCr = nullptr;

  // Pointer.
  bool trackLeave = false;
  bool pointerInside = false;
  std::uint32_t lastPressTime = 0;
  Point lastPress{-1000, -1000};
  bool lastPressWasDouble = true;

  // Push buttons.
  unsigned buttonState = 0;     // bst:: bits
  bool buttonTracking = false;  // a press (pointer or space bar) is under way

  // Top-level windows: the window in it that had the focus when it was deactivated.
  WindowImpl* lastFocus = nullptr;
  // Top-level windows the user may resize: the smallest size (0 x 0: not resizable).
  Size minimumTrack;
  // Top-level windows: maximised or full screen as asked of the window manager, which
  // then sizes the window itself; a hide waiting for the end of the main loop's turn.
  bool wantMaximized = false;
  bool wantFullScreen = false;
  guint hideIdle = 0;
  // Top-level windows on a display that places them itself: the window manager's move
  // started for the press under way.
  bool moveDragStarted = false;

  // Static picture controls: the bitmap shown (not owned).
  BitmapHandle picture = nullptr;

  static WindowImpl& Of(Window& window) { return *window.impl_; }
  static void PreSubclass(Window& window) { window.PreSubclassWindow(); }
  static WindowImpl* Of(WindowHandle handle);
  static bool& Modal(Dialog& dialog) { return dialog.modal_; }
  static bool& Ended(Dialog& dialog) { return dialog.ended_; }
  static int& Result(Dialog& dialog) { return dialog.result_; }
};

// The handle of a window (null for none).
WindowHandle HandleOf(const WindowImpl* impl);
// The live top-level windows in stacking order, the top-most last.
const std::vector<WindowImpl*>& TopLevels();
inline std::intptr_t PointLParam(Point point) { return MakeLParam(point.x, point.y); }
// Delivers a message to the window's object; 0 when the window has none.
std::intptr_t Deliver(WindowImpl& impl, unsigned message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
// The screen position of a window's client-area origin.
Point ScreenOrigin(const WindowImpl& impl);
WindowImpl* TopLevelOf(WindowImpl* impl);
// Makes a widget the native window of an object and wires its events.
void AttachWidget(Window& window, WindowImpl& impl, GtkWidget* widget);
// Moves and sizes a window in the units of its kind (see rect), sending wm::move and
// wm::size when they change; `moveNative` false when the window system already did.
void PlaceWindow(WindowImpl& impl, Rect rect, bool moveNative = true);
void Invalidate(WindowImpl& impl);
// Shows or hides.
void SetVisible(WindowImpl& impl, bool visible);
// Delivers a keyboard message to its target as the dialog's processing does; a native
// child gets it from GTK once the key handler returns.
void DeliverKey(WindowImpl& target, const Message& message);
// Whether `impl` is `dialog` or one of its controls.
bool IsInDialog(const WindowImpl& impl, const WindowImpl& dialog);

// The client area of a new top-level window (client_area_gtk.cpp).
GtkWidget* NewClientArea();

// Painting of our windows (surface_gtk.cpp).
gboolean DrawTopLevel(GtkWidget* widget, cairo_t* cr, WindowImpl* impl);
// The overlay or control of `topLevel` that takes the pointer at a point of its client area.
WindowImpl* HitTest(WindowImpl& topLevel, Point client);
bool TakesInputAt(const WindowImpl& topLevel, Point client);

// The default processing of the message being handled (default_processing_gtk.cpp).
std::intptr_t DefaultProcessing(WindowImpl& impl, const Message& message);

// Pointer input (pointer_gtk.cpp): wiring a top-level window's or a native child's pointer
// events, and forgetting a window that goes.
void ConnectPointerEvents(WindowImpl& top);
void ConnectNativePointerEvents(WindowImpl& native);
void ForgetPointer(const WindowImpl& impl);
// Keys and focus (keyboard_focus_gtk.cpp), likewise.
void ConnectKeyAndFocusEvents(WindowImpl& top);
void ConnectNativeFocusEvents(WindowImpl& native);
void ForgetFocus(const WindowImpl& impl);

// Push-button processing (button_gtk.cpp).
std::intptr_t ButtonDefault(WindowImpl& impl, const Message& message);
void DrawControl(WindowImpl& impl, cairo_t* cr);

// The top-level window the pointer was last seen over (for the pointer shape).
WindowImpl* PointerTopLevel();
bool IsAlive(const WindowImpl* impl);
// The live window whose handle is `handle`, found without touching the handle itself
// (it may name a widget that is gone); null when there is none.
WindowImpl* LiveWindowOf(WindowHandle handle);

// The painting state behind a DeviceContext (painting_gtk.cpp).
cairo_t* PaintContextFor(WindowImpl& impl);

}  // namespace platform::detail

// A device context of this backend: where it draws and its drawing state.
struct platform::NativeDC {
  cairo_t* cr = nullptr;                // null: draws nowhere
  cairo_surface_t* selected = nullptr;  // memory contexts: the bitmap selected into it
  bool memory = false;
  bool ownsCr = false;
  int bkMode = 2;  // opaque
  Colour textColour = 0;
  Colour bkColour = 0xFFFFFF;
  NativeFont* font = nullptr;
};
