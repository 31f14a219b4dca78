/*
 * One-time process start-up for common controls, Winsock 1.1 and GDI+. StartImaging's token goes
 * to StopImaging, which skips a zero token.
 */
#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>
#include <objidl.h>
#include <gdiplus.h>

#include "platform/startup_services.h"

namespace platform {

void InitCommonControls() { ::InitCommonControls(); }

bool InitSockets() {
  WSADATA data{};
  return WSAStartup(MAKEWORD(1, 1), &data) == 0;
}

std::uintptr_t StartImaging() {
  Gdiplus::GdiplusStartupInput input;  // version 1, no debug callback, no suppression
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  return token;
}

void StopImaging(std::uintptr_t token) {
  if (token != 0) Gdiplus::GdiplusShutdown(token);
}

}  // namespace platform
