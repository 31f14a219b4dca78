#pragma once
// The program's icon (icon resource 128 on Windows; drawn from the same design on GTK).
#include "platform/window_handle.h"

namespace platform {

class DeviceContext;
struct NativeIcon;
using IconHandle = NativeIcon*;

// The program's icon, loaded once and kept for the life of the process.
IconHandle LoadProgramIcon();
// Gives a top-level window its icon (wm::setIcon; GTK sets the one icon for both sizes).
void SetWindowIcon(WindowHandle window, IconHandle icon, bool big);
// Draws the icon at its own size (DrawIcon).
void DrawIcon(DeviceContext& dc, int x, int y, IconHandle icon);

}  // namespace platform
