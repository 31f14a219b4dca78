#include <windows.h>

#include <cstddef>

#include "platform/window_state.h"

namespace platform {
namespace {

HWND Native(WindowHandle window) { return reinterpret_cast<HWND>(window); }

// wm::sizing hands the system's RECT over as our Rect.
static_assert(sizeof(Rect) == sizeof(RECT) && offsetof(Rect, left) == offsetof(RECT, left) &&
              offsetof(Rect, top) == offsetof(RECT, top) && offsetof(Rect, right) == offsetof(RECT, right) &&
              offsetof(Rect, bottom) == offsetof(RECT, bottom));

// The system keeps a placement's rectangle in the coordinates of the work area of the
// window's monitor (for windows without the tool-window style); ours are screen ones.
POINT WorkAreaOrigin(HWND window) {
  if ((GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) != 0) return {0, 0};
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor)) return {0, 0};
  return {monitor.rcWork.left - monitor.rcMonitor.left, monitor.rcWork.top - monitor.rcMonitor.top};
}

}  // namespace

bool GetWindowPlacement(WindowHandle window, WindowPlacement& placement) {
  WINDOWPLACEMENT native{};
  native.length = sizeof(native);
  if (!::GetWindowPlacement(Native(window), &native)) return false;
  const POINT origin = WorkAreaOrigin(Native(window));
  placement.flags = native.flags;
  placement.showCommand = static_cast<int>(native.showCmd);
  placement.minPosition = {native.ptMinPosition.x, native.ptMinPosition.y};
  placement.maxPosition = {native.ptMaxPosition.x, native.ptMaxPosition.y};
  const RECT& normal = native.rcNormalPosition;
  placement.normalPosition = {normal.left + origin.x, normal.top + origin.y, normal.right + origin.x,
                              normal.bottom + origin.y};
  // A window shown normally is where its rectangle is: read it directly, whichever
  // coordinates the system's placement uses (Wine keeps screen ones).
  if (!::IsIconic(Native(window)) && !::IsZoomed(Native(window))) {
    RECT rect{};
    ::GetWindowRect(Native(window), &rect);
    placement.normalPosition = {rect.left, rect.top, rect.right, rect.bottom};
  }
  return true;
}

bool SetWindowPlacement(WindowHandle window, const WindowPlacement& placement) {
  const POINT origin = WorkAreaOrigin(Native(window));
  WINDOWPLACEMENT native{};
  native.length = sizeof(native);
  native.flags = placement.flags;
  native.showCmd = static_cast<UINT>(placement.showCommand);
  native.ptMinPosition = {placement.minPosition.x, placement.minPosition.y};
  native.ptMaxPosition = {placement.maxPosition.x, placement.maxPosition.y};
  const Rect& normal = placement.normalPosition;
  native.rcNormalPosition = {normal.left - origin.x, normal.top - origin.y, normal.right - origin.x,
                             normal.bottom - origin.y};
  if (!::SetWindowPlacement(Native(window), &native)) return false;
  // Shown normally: exactly at the rectangle, whichever coordinates the system took it in.
  if (placement.showCommand == sw::showNormal || placement.showCommand == sw::show ||
      placement.showCommand == sw::restore || placement.showCommand == sw::showNoActivate) {
    ::SetWindowPos(Native(window), nullptr, normal.left, normal.top, normal.Width(), normal.Height(),
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return true;
}

bool IsIconic(WindowHandle window) { return ::IsIconic(Native(window)) != 0; }

int GetSystemMetrics(int index) { return ::GetSystemMetrics(index); }

void SetMinimumTrackSize(WindowHandle, Size) {}
void SetMaximizedHint(WindowHandle, bool) {}

void SetFullScreenHint(WindowHandle, bool) {}

}  // namespace platform
