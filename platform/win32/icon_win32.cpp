/*
 * Loads the program's icon from the executable's resources and hands icons to windows and device
 * contexts, converting the portable handles to their Win32 types.
 */
#include <windows.h>

#include "platform/icon.h"
#include "platform/painting.h"

namespace platform {

IconHandle LoadProgramIcon() {
  // Loaded once, on the first call, and reused afterwards; a failed load stays null.
  static const HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(128));
  return reinterpret_cast<IconHandle>(icon);
}

void SetWindowIcon(WindowHandle window, IconHandle icon, bool big) {
  // Big selects ICON_BIG, otherwise ICON_SMALL.
  SendMessageW(reinterpret_cast<HWND>(window), WM_SETICON, big ? ICON_BIG : ICON_SMALL,
               reinterpret_cast<LPARAM>(icon));
}

void DrawIcon(DeviceContext& dc, int x, int y, IconHandle icon) {
  ::DrawIcon(reinterpret_cast<HDC>(dc.Handle()), x, y, reinterpret_cast<HICON>(icon));
}

}  // namespace platform
