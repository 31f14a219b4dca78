// Message cracking and the default handlers, the same on every backend.
#include "platform/window.h"

#include "platform/painting.h"

namespace platform {

// Turns raw parameters into typed handler calls. Messages without a case go to Default, and the
// base handlers also call Default, so a subclass only overrides what it needs.
std::intptr_t Window::WindowProc(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  const Point point{LowSigned(lParam), HighSigned(lParam)};
  const auto flags = static_cast<unsigned>(wParam);
  switch (message) {
    case wm::create:
      return OnCreate(*reinterpret_cast<const CreateParams*>(lParam));
    case wm::destroy:
      OnDestroy();
      return 0;
    case wm::move:
      OnMove(point.x, point.y);
      return 0;
    case wm::size:
      // Masking keeps the low 16 bits, so a half that was read as negative becomes unsigned again:
      // -25536 & 0xFFFF gives 40000.
      OnSize(flags, point.x & 0xFFFF, point.y & 0xFFFF);
      return 0;
    case wm::eraseBackground:
      // The handler's bool becomes the message result, 1 for erased and 0 for not.
      return OnEraseBkgnd(*reinterpret_cast<DeviceContext*>(wParam)) ? 1 : 0;
    case wm::paint:
      OnPaint();
      return 0;
    case wm::leftButtonDown:
      OnLButtonDown(flags, point);
      return 0;
    case wm::leftButtonUp:
      OnLButtonUp(flags, point);
      return 0;
    case wm::leftButtonDoubleClick:
      OnLButtonDblClk(flags, point);
      return 0;
    case wm::mouseMove:
      OnMouseMove(flags, point);
      return 0;
    case wm::mouseLeave:
      return OnMouseLeave();
    case wm::killFocus:
      OnKillFocus(reinterpret_cast<WindowHandle>(wParam));
      return 0;
    case wm::keyDown:
      // The low 16 bits of lParam go in as the second argument, and the next 16 bits as the third.
      OnKeyDown(flags, static_cast<unsigned>(lParam & 0xFFFF), static_cast<unsigned>((lParam >> 16) & 0xFFFF));
      return 0;
    case wm::command:
      // The id is the low half of wParam and the code is the high half.
      if (OnCommand(static_cast<int>(wParam & 0xFFFF), static_cast<int>((wParam >> 16) & 0xFFFF),
                    reinterpret_cast<WindowHandle>(lParam))) {
        return 0;
      }
      // The base OnCommand returns false, so commands that are not handled reach the previous
      // procedure.
      return Default();
    case wm::close:
      OnClose();
      return 0;
    case wm::sysCommand:
      OnSysCommand(flags, lParam);
      return 0;
    case wm::ctlColorDialog:
      // The brush the handler chooses is returned as the message result.
      return reinterpret_cast<std::intptr_t>(OnCtlColor(*reinterpret_cast<DeviceContext*>(wParam),
                                                        reinterpret_cast<WindowHandle>(lParam), ctlColor::dialog));
    case wm::drawItem: {
      // Owner drawing goes back to the control that asked for it.
      const auto* item = reinterpret_cast<const DrawItemInfo*>(lParam);
      Window* control = FromHandle(item->item);
      // Deliver passes a null handle for menu items, so they, and any control without an object,
      // fall back to Default.
      if (control == nullptr) return Default();
      control->DrawItem(*item);
      // Returns 1 once the control has drawn the item.
      return 1;
    }
    default:
      return Default();
  }
}

// Each base handler forwards to Default, so an override that still wants the window's own
// processing calls the base version.
int Window::OnCreate(const CreateParams&) { return static_cast<int>(Default()); }
void Window::OnDestroy() { Default(); }
void Window::OnMove(int, int) { Default(); }
void Window::OnSize(unsigned, int, int) { Default(); }
bool Window::OnEraseBkgnd(DeviceContext&) { return Default() != 0; }
void Window::OnPaint() { Default(); }
void Window::OnLButtonDown(unsigned, Point) { Default(); }
void Window::OnLButtonUp(unsigned, Point) { Default(); }
void Window::OnLButtonDblClk(unsigned, Point) { Default(); }
void Window::OnMouseMove(unsigned, Point) { Default(); }
std::intptr_t Window::OnMouseLeave() { return Default(); }
void Window::OnKillFocus(WindowHandle) { Default(); }
void Window::OnKeyDown(unsigned, unsigned, unsigned) { Default(); }
// Returns false without calling Default, because WindowProc calls Default itself when the result
// is false.
bool Window::OnCommand(int, int, WindowHandle) { return false; }
void Window::OnClose() { Default(); }
void Window::OnSysCommand(unsigned, std::intptr_t) { Default(); }
BrushHandle Window::OnCtlColor(DeviceContext&, WindowHandle, int) { return reinterpret_cast<BrushHandle>(Default()); }
void Window::DrawItem(const DrawItemInfo&) {}

void ModifyStyle(WindowHandle window, std::uint32_t remove, std::uint32_t add) {
  // Bits are removed first and then added, so a bit in both ends up set. For example, style 0x0F,
  // remove 0x03, add 0x10 gives 0x1C.
  SetStyle(window, (GetStyle(window) & ~remove) | add);
}

}  // namespace platform
