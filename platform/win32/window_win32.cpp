// Windows: attachment by subclassing, message delivery with our payloads, and the window
// functions over user32.
#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <vector>

#include "platform/painting.h"
#include "platform/win32/wide.h"
#include "platform/win32/window_impl.h"

namespace platform {
namespace detail {
namespace {

// The property under which each attached native window keeps its Window pointer; Procedure and
// FromHandle read it back.
constexpr wchar_t kObjectProperty[] = L"launcher.window";

// Objects whose creation is under way on this thread, innermost last. Nested creations push onto
// it, and the hook attaches only the top one.
thread_local std::vector<Window*> g_creating;
// Installed when the stack becomes non-empty and removed when it empties, so the hook runs only
// during creations.
thread_local HHOOK g_creationHook = nullptr;

// Attaches the window being created to the object whose creation is under way, before
// WM_NCCREATE and WM_CREATE reach it.
LRESULT CALLBACK CreationHook(int code, WPARAM wParam, LPARAM lParam) {
  // The hook sees every window created on the thread, children made during creation included. The
  // null-handle check attaches only the first one to the object; later ones keep their own
  // procedures.
  if (code == HCBT_CREATEWND && !g_creating.empty()) {
    Window* window = g_creating.back();
    if (window->Handle() == nullptr) WindowImpl::Attach(*window, reinterpret_cast<HWND>(wParam));
  }
  // Always passes the event on, whether or not a window was attached.
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Our payloads for the messages whose native ones are pointers to system structures.
LRESULT Deliver(Window& window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The structures built here live on this stack frame, so the pointers handed to WindowProc are
  // valid only during the call.
  switch (message) {
    case WM_CREATE: {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      CreateParams params{create->x,
                          create->y,
                          create->cx,
                          create->cy,
                          static_cast<std::uint32_t>(create->style),
                          create->dwExStyle,
                          ToHandle(create->hwndParent)};
      return window.WindowProc(wm::create, 0, reinterpret_cast<std::intptr_t>(&params));
    }
    case WM_ERASEBKGND: {
      // Wraps the HDC that the system passes in wParam, so handlers get our DeviceContext type
      // instead.
      DeviceContext dc(reinterpret_cast<DcHandle>(wParam));
      return window.WindowProc(wm::eraseBackground, reinterpret_cast<std::uintptr_t>(&dc), lParam);
    }
    case WM_CTLCOLORDLG: {
      DeviceContext dc(reinterpret_cast<DcHandle>(wParam));
      return window.WindowProc(wm::ctlColorDialog, reinterpret_cast<std::uintptr_t>(&dc), lParam);
    }
    case WM_DRAWITEM: {
      const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      DeviceContext dc(reinterpret_cast<DcHandle>(draw->hDC));
      // Menu items have no window of their own to hand the drawing to.
      const WindowHandle control = draw->CtlType == ODT_MENU ? nullptr : ToHandle(draw->hwndItem);
      // The rectangle is copied field by field into our Rect, and the control handle is null for
      // menu items.
      DrawItemInfo item{static_cast<int>(draw->CtlID),
                        draw->itemAction,
                        draw->itemState,
                        control,
                        &dc,
                        Rect{draw->rcItem.left, draw->rcItem.top, draw->rcItem.right, draw->rcItem.bottom}};
      return window.WindowProc(wm::drawItem, wParam, reinterpret_cast<std::intptr_t>(&item));
    }
    default:
      break;
  }
  // Every other message reaches WindowProc with its native parameters unchanged.
  return window.WindowProc(message, wParam, lParam);
}

}  // namespace

// The order matters here: the handle and the property are set before the procedure is swapped, so
// the first message the new procedure gets already finds its object. PreSubclassWindow runs while
// the window still has its own procedure.
void WindowImpl::Attach(Window& window, HWND hwnd) {
  WindowImpl& impl = Of(window);
  impl.hwnd = hwnd;
  SetPropW(hwnd, kObjectProperty, &window);
  window.PreSubclassWindow();
  // The replaced procedure is kept, because Default forwards to it and Detach puts it back.
  impl.previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowImpl::Procedure)));
}

void WindowImpl::Detach(Window& window) {
  WindowImpl& impl = Of(window);
  // Detaching an object that has no window does nothing.
  if (impl.hwnd == nullptr) return;
  // The saved procedure is put back only if one was kept; otherwise the window keeps whichever
  // procedure it has.
  if (impl.previous != nullptr) SetWindowLongPtrW(impl.hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(impl.previous));
  RemovePropW(impl.hwnd, kObjectProperty);
  impl.hwnd = nullptr;
  impl.previous = nullptr;
}

LRESULT CALLBACK WindowImpl::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* window = static_cast<Window*>(GetPropW(hwnd, kObjectProperty));
  // A window without the property, never attached or already detached, gets the system's default
  // processing.
  if (window == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
  WindowImpl& impl = Of(*window);
  const WNDPROC previous = impl.previous;
  // The fields of the outer message are saved because a handler may send messages to its own
  // window. Restoring them afterwards lets the outer handler's Default still forward the outer
  // message and not the nested one.
  const UINT savedMessage = impl.message;
  const WPARAM savedWParam = impl.wParam;
  const LPARAM savedLParam = impl.lParam;
  impl.message = message;
  impl.wParam = wParam;
  impl.lParam = lParam;
  const LRESULT result = Deliver(*window, message, wParam, lParam);
  // WM_NCDESTROY is the window's last message, so the object is cut loose from it here.
  if (message == WM_NCDESTROY) {
    // The window is gone: the object no longer has one.
    RemovePropW(hwnd, kObjectProperty);
    // The object is cleared only if it still belongs to this window, in case a handler attached it
    // to another window meanwhile.
    if (impl.hwnd == hwnd) {
      impl.hwnd = nullptr;
      impl.previous = nullptr;
    }
    (void)previous;
    return result;
  }
  impl.message = savedMessage;
  impl.wParam = savedWParam;
  impl.lParam = savedLParam;
  return result;
}

void WindowImpl::BeginCreation(Window& window) {
  // Only the outermost creation installs the hook; nested ones reuse it.
  if (g_creating.empty()) g_creationHook = SetWindowsHookExW(WH_CBT, CreationHook, nullptr, GetCurrentThreadId());
  g_creating.push_back(&window);
}

void WindowImpl::EndCreation() {
  // Must follow a matching BeginCreation, because popping an empty stack is undefined.
  g_creating.pop_back();
  if (g_creating.empty() && g_creationHook != nullptr) {
    UnhookWindowsHookEx(g_creationHook);
    g_creationHook = nullptr;
  }
}

}  // namespace detail

using detail::Native;
using detail::ToHandle;
using detail::WindowImpl;

Window::Window() : impl_(new WindowImpl) {}

Window::~Window() {
  // The object's handlers are no longer there to be called: detach, then destroy.
  const HWND hwnd = impl_->hwnd;
  // Detaching first means the messages that DestroyWindow sends, such as WM_DESTROY and
  // WM_NCDESTROY, go to the window's previous procedure and not to this object's handlers.
  WindowImpl::Detach(*this);
  if (hwnd != nullptr && ::IsWindow(hwnd)) ::DestroyWindow(hwnd);
  delete impl_;
}

WindowHandle Window::Handle() const { return ToHandle(impl_->hwnd); }

Window* Window::FromHandle(WindowHandle window) {
  if (window == nullptr) return nullptr;
  // Returns null for windows never attached or already detached, because it reads only the
  // property.
  return static_cast<Window*>(GetPropW(Native(window), detail::kObjectProperty));
}

std::intptr_t Window::Default() {
  WindowImpl& impl = *impl_;
  // With no window or no saved procedure, there is nothing to forward to, and 0 is returned.
  if (impl.hwnd == nullptr || impl.previous == nullptr) return 0;
  // Forwards the message currently being handled, as Procedure recorded it, to the window's
  // previous procedure.
  return CallWindowProcW(impl.previous, impl.hwnd, impl.message, impl.wParam, impl.lParam);
}

bool ShowWindow(WindowHandle window, int command) { return ::ShowWindow(Native(window), command) != 0; }

bool MoveWindow(WindowHandle window, int x, int y, int width, int height, bool repaint) {
  return ::MoveWindow(Native(window), x, y, width, height, repaint ? TRUE : FALSE) != 0;
}

bool SetWindowPos(WindowHandle window, WindowHandle insertAfter, int x, int y, int cx, int cy, unsigned flags) {
  return ::SetWindowPos(Native(window), Native(insertAfter), x, y, cx, cy, flags) != 0;
}

Rect GetWindowRect(WindowHandle window) {
  RECT rect{};
  ::GetWindowRect(Native(window), &rect);
  // If the call fails, the zero-initialized RECT is returned as an empty rectangle at the origin.
  return {rect.left, rect.top, rect.right, rect.bottom};
}

Rect GetClientRect(WindowHandle window) {
  RECT rect{};
  ::GetClientRect(Native(window), &rect);
  return {rect.left, rect.top, rect.right, rect.bottom};
}

Point ClientToScreen(WindowHandle window, Point point) {
  POINT native{point.x, point.y};
  ::ClientToScreen(Native(window), &native);
  return {native.x, native.y};
}

Point ScreenToClient(WindowHandle window, Point point) {
  POINT native{point.x, point.y};
  ::ScreenToClient(Native(window), &native);
  return {native.x, native.y};
}

WindowHandle GetParent(WindowHandle window) { return ToHandle(::GetParent(Native(window))); }
int GetDlgCtrlID(WindowHandle window) { return ::GetDlgCtrlID(Native(window)); }

std::uint32_t GetStyle(WindowHandle window) {
  return static_cast<std::uint32_t>(GetWindowLongW(Native(window), GWL_STYLE));
}
void SetStyle(WindowHandle window, std::uint32_t style) {
  SetWindowLongW(Native(window), GWL_STYLE, static_cast<LONG>(style));
}
std::uint32_t GetExStyle(WindowHandle window) {
  return static_cast<std::uint32_t>(GetWindowLongW(Native(window), GWL_EXSTYLE));
}
void SetExStyle(WindowHandle window, std::uint32_t exStyle) {
  SetWindowLongW(Native(window), GWL_EXSTYLE, static_cast<LONG>(exStyle));
}

void SetWindowTextUtf8(WindowHandle window, const std::string& text) {
  SetWindowTextW(Native(window), win32::Widen(text).c_str());
}

std::string GetWindowTextUtf8(WindowHandle window) {
  const int length = GetWindowTextLengthW(Native(window));
  // An empty title, or a failed length query, gives an empty string without reading the text.
  if (length <= 0) return {};
  // One extra character is allowed for the terminator. For "abc", the length is 3, the buffer
  // holds 4, copied is 3, and the string is resized to 3.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(Native(window), text.data(), length + 1);
  // The string is trimmed to what was actually copied, because the text may be shorter than the
  // earlier length; a failed copy gives an empty string.
  text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return win32::Narrow(text);
}

void InvalidateWindow(WindowHandle window, bool erase) {
  ::InvalidateRect(Native(window), nullptr, erase ? TRUE : FALSE);
}

bool RedrawWindow(WindowHandle window, unsigned flags) {
  return ::RedrawWindow(Native(window), nullptr, nullptr, flags) != 0;
}

std::intptr_t SendWindowMessage(WindowHandle window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  return SendMessageW(Native(window), message, wParam, lParam);
}

bool DestroyWindow(WindowHandle window) { return ::DestroyWindow(Native(window)) != 0; }
// A null handle counts as no window without calling the system.
bool IsWindow(WindowHandle window) { return window != nullptr && ::IsWindow(Native(window)) != 0; }
bool IsWindowVisible(WindowHandle window) { return ::IsWindowVisible(Native(window)) != 0; }

WindowHandle SetCapture(WindowHandle window) { return ToHandle(::SetCapture(Native(window))); }
bool ReleaseCapture() { return ::ReleaseCapture() != 0; }
WindowHandle GetCapture() { return ToHandle(::GetCapture()); }
WindowHandle SetFocus(WindowHandle window) { return ToHandle(::SetFocus(Native(window))); }
WindowHandle GetFocus() { return ToHandle(::GetFocus()); }

bool GetCursorPos(Point& point) {
  POINT native{};
  if (!::GetCursorPos(&native)) return false;
  point = {native.x, native.y};
  return true;
}

WindowHandle WindowFromPoint(Point point) { return ToHandle(::WindowFromPoint(POINT{point.x, point.y})); }

bool TrackMouseEvent(unsigned flags, WindowHandle window, unsigned hoverTime) {
  TRACKMOUSEEVENT track{};
  track.cbSize = sizeof(track);
  track.dwFlags = flags;
  track.hwndTrack = Native(window);
  track.dwHoverTime = hoverTime;
  // The common-controls form of the call, which is declared in commctrl.h.
  return ::_TrackMouseEvent(&track) != 0;
}

short GetKeyState(unsigned virtualKey) { return ::GetKeyState(static_cast<int>(virtualKey)); }

Rect GetWorkArea() {
  RECT work{};
  // This is the primary monitor's work area. The zero-initialized rect is returned as is if the
  // query fails.
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return {work.left, work.top, work.right, work.bottom};
}

bool AdjustWindowRect(Rect& rect, std::uint32_t style, bool hasMenu) {
  RECT native{rect.left, rect.top, rect.right, rect.bottom};
  // On failure the caller's rect is left unchanged.
  if (!::AdjustWindowRect(&native, style, hasMenu ? TRUE : FALSE)) return false;
  rect = {native.left, native.top, native.right, native.bottom};
  return true;
}

}  // namespace platform
