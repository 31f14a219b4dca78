#pragma once
// A top-level window's size state: its placement (the restored rectangle and how it is
// shown), minimised or not, the smallest size the user may drag it to, full screen, and the
// screen's metrics.
#include "platform/geometry.h"
#include "platform/messages.h"
#include "platform/window_handle.h"

namespace platform {

// WINDOWPLACEMENT. `normalPosition` is in screen coordinates on every backend (the Windows
// backend converts from and to the work-area coordinates Windows keeps it in).
struct WindowPlacement {
  unsigned flags = 0;
  int showCommand = sw::showNormal;  // sw:: command
  Point minPosition{-1, -1};
  Point maxPosition{-1, -1};
  Rect normalPosition;
};

bool GetWindowPlacement(WindowHandle window, WindowPlacement& placement);
// Moves the window to the placement's normal rectangle and shows it with its command.
// GTK: only sw::hide, sw::showMinimized / sw::minimize and the commands that show the
// window normally are honoured; the flags and the minimised and maximised positions are
// not (the window system places icons and maximised windows itself).
bool SetWindowPlacement(WindowHandle window, const WindowPlacement& placement);
bool IsIconic(WindowHandle window);

// GetSystemMetrics for sm:: indices (the primary screen's size, the icon size).
int GetSystemMetrics(int index);

// The smallest size the user can give the window by dragging its sides. GTK: geometry
// hints, which the window system keeps while it resizes (it stops the dragged side; the
// window's wm::sizing handler is not called, there is no such message). Windows: nothing
// to do; the window's own wm::sizing handler keeps the limit.
void SetMinimumTrackSize(WindowHandle window, Size minimum);

// Tells the window system that the window is maximised (covers the work area) or no longer
// is; asked before the window's rectangle is set. GTK asks the window manager: on X11 the
// rectangle is set as usual as well (a display without a window manager keeps it); where
// the window manager places windows itself (Wayland) it sizes the window, and a size set
// while the window is maximised is not asked for. Windows: nothing to do, the rectangle
// is the state.
void SetMaximizedHint(WindowHandle window, bool maximized);

// Tells the window system that the window covers the whole screen (over panels and task
// bars) or no longer does; asked before the window's rectangle is set. GTK asks the window
// manager for full screen, with the same rule for the rectangle as SetMaximizedHint.
// Windows: nothing to do, a popup window of the screen's size covers the task bar.
void SetFullScreenHint(WindowHandle window, bool fullScreen);

}  // namespace platform
