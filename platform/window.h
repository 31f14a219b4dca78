#pragma once
// Windows: the object behind a native window with its message handlers, and the window
// functions the windows call on each other. A handler's base version is the platform's
// default processing of that message (Default()).
#include <cstdint>
#include <string>

#include "platform/geometry.h"
#include "platform/messages.h"
#include "platform/window_handle.h"

namespace platform {

class DeviceContext;
struct NativeBrush;
using BrushHandle = NativeBrush*;

namespace detail {
struct WindowImpl;  // the backend's state of one attached window
}

// What a window is created with (WM_CREATE). Positions are in screen coordinates for
// top-level windows, in the parent's client coordinates for child windows.
struct CreateParams {
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  WindowHandle parent = nullptr;
};

// One owner-drawn item (WM_DRAWITEM), handed to the control that draws it.
struct DrawItemInfo {
  int controlId = 0;
  unsigned itemAction = 0;
  unsigned itemState = 0;  // ods:: bits
  WindowHandle item = nullptr;
  DeviceContext* dc = nullptr;
  Rect rect;
};

class Window {
 public:
  Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  // Destroys the native window if it still exists.
  virtual ~Window();

  WindowHandle Handle() const;
  // Our object behind a native window, or null for windows we did not make.
  static Window* FromHandle(WindowHandle window);

  // The window procedure: takes each message to its handler below. The payload of
  // wm::create is a const CreateParams*, of wm::eraseBackground and wm::ctlColorDialog a
  // DeviceContext* (wParam), of wm::drawItem a const DrawItemInfo*, of wm::sizing a Rect*
  // (lParam, the proposed window rectangle, which the handler may change); the rest are the
  // Windows values (wm::ncHitTest: the screen point in lParam; wm::setCursor: the window
  // under the pointer in wParam, the hit code and the pointer message in lParam's halves;
  // wm::ncLeftButtonDown: the hit code in wParam, the screen point in lParam).
  virtual std::intptr_t WindowProc(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

 protected:
  // The platform's processing of the message being handled.
  std::intptr_t Default();

  virtual int OnCreate(const CreateParams& params);  // -1 fails the creation
  virtual void OnDestroy();
  virtual void OnMove(int x, int y);                   // new client-area origin
  virtual void OnSize(unsigned type, int cx, int cy);  // new client size
  virtual bool OnEraseBkgnd(DeviceContext& dc);        // true: background erased
  virtual void OnPaint();
  virtual void OnLButtonDown(unsigned flags, Point point);
  virtual void OnLButtonUp(unsigned flags, Point point);
  virtual void OnLButtonDblClk(unsigned flags, Point point);
  virtual void OnMouseMove(unsigned flags, Point point);
  virtual std::intptr_t OnMouseLeave();
  virtual void OnKillFocus(WindowHandle newFocus);
  virtual void OnKeyDown(unsigned key, unsigned repeatCount, unsigned flags);
  // Commands and notifications; true when handled.
  virtual bool OnCommand(int id, int code, WindowHandle control);
  virtual void OnClose();
  virtual void OnSysCommand(unsigned command, std::intptr_t lParam);
  // The brush the background of `window` (of control type `type`) is painted with.
  virtual BrushHandle OnCtlColor(DeviceContext& dc, WindowHandle window, int type);

  // Owner drawing: the parent hands each drawing of this control to it.
  virtual void DrawItem(const DrawItemInfo& item);
  // Runs when this object is attached to its native window, before any message.
  virtual void PreSubclassWindow() {}

 private:
  friend struct detail::WindowImpl;
  detail::WindowImpl* impl_ = nullptr;
};

// Window functions. Positions are in screen coordinates unless said otherwise.
// GTK on Wayland: the compositor places top-level windows and tells no one where; their
// positions are kept as asked (pointer positions are reported against them) but not
// honoured on the screen, and a move asked while the left button drags the window becomes
// the compositor's own interactive move. A top-level window hidden and shown again before
// the main loop's turn ends stays mapped.
bool ShowWindow(WindowHandle window, int command);  // sw:: command
// Position in the parent's client coordinates for child windows.
// GTK: `repaint` is not honoured; GTK draws a moved or resized window again itself.
bool MoveWindow(WindowHandle window, int x, int y, int width, int height, bool repaint);
// GTK: `insertAfter` and every flag but swp::noMove and swp::noSize are not honoured (the
// stacking order and the activation stay as they are).
bool SetWindowPos(WindowHandle window, WindowHandle insertAfter, int x, int y, int cx, int cy, unsigned flags);
Rect GetWindowRect(WindowHandle window);
Rect GetClientRect(WindowHandle window);  // left and top are 0
Point ClientToScreen(WindowHandle window, Point point);
Point ScreenToClient(WindowHandle window, Point point);
// The parent of a child window, the owner of an owned top-level window.
WindowHandle GetParent(WindowHandle window);
int GetDlgCtrlID(WindowHandle window);
std::uint32_t GetStyle(WindowHandle window);
void SetStyle(WindowHandle window, std::uint32_t style);
std::uint32_t GetExStyle(WindowHandle window);
void SetExStyle(WindowHandle window, std::uint32_t exStyle);
void ModifyStyle(WindowHandle window, std::uint32_t remove, std::uint32_t add);
void SetWindowTextUtf8(WindowHandle window, const std::string& text);
std::string GetWindowTextUtf8(WindowHandle window);
// Asks for the window to be painted again (erasing its background first when `erase`).
// GTK: `erase` is not honoured; every drawing starts with wm::eraseBackground.
void InvalidateWindow(WindowHandle window, bool erase);
// RedrawWindow with rdw:: flags for the whole window. GTK: a control is drawn with its
// top-level window, so asking while that window paints changes nothing (it is being drawn
// anyway), and rdw::updateNow draws at the next frame rather than before returning;
// rdw::erase is not honoured (every drawing erases first).
bool RedrawWindow(WindowHandle window, unsigned flags);
std::intptr_t SendWindowMessage(WindowHandle window, unsigned message, std::uintptr_t wParam = 0,
                                std::intptr_t lParam = 0);
bool DestroyWindow(WindowHandle window);
bool IsWindow(WindowHandle window);
bool IsWindowVisible(WindowHandle window);

// Pointer and keyboard.
WindowHandle SetCapture(WindowHandle window);  // answers the previous capture
bool ReleaseCapture();
WindowHandle GetCapture();
WindowHandle SetFocus(WindowHandle window);
WindowHandle GetFocus();
bool GetCursorPos(Point& point);
// The deepest of our windows that takes pointer input at a screen point, or null.
WindowHandle WindowFromPoint(Point point);
// Pointer-leave tracking: tme::leave asks for one wm::mouseLeave when the pointer leaves
// the window, tme::leave | tme::cancel withdraws that request. GTK: `hoverTime` is not
// honoured (no hover messages), and flags without tme::leave fail.
bool TrackMouseEvent(unsigned flags, WindowHandle window, unsigned hoverTime);
// Key state as GetKeyState answers it: negative while the key is down.
short GetKeyState(unsigned virtualKey);

// Screen. The work area of the primary display (the screen less task bars and panels).
// GTK on Wayland: the whole monitor (the compositor does not publish its panels); a
// maximised window is sized by the compositor instead (SetMaximizedHint).
Rect GetWorkArea();
// Enlarges a client rectangle to the window rectangle a window of this style has.
// GTK: leaves `rect` as it is and answers true; the window manager's frame, if any, lies
// outside the window and is not known before the window is shown.
bool AdjustWindowRect(Rect& rect, std::uint32_t style, bool hasMenu);

}  // namespace platform
