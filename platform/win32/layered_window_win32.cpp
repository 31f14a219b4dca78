// Layered-window functions, looked up in user32 at run time (systems before Windows 2000
// lack them).
#include <windows.h>

#include "platform/layered_window.h"

namespace platform {
namespace {

using UpdateLayeredWindowFunction = BOOL(WINAPI*)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*,
                                                  DWORD);
using SetLayeredWindowAttributesFunction = BOOL(WINAPI*)(HWND, COLORREF, BYTE, DWORD);

// GetProcAddress's result goes through void* to the wanted function pointer type; it is null when
// user32 lacks the export.
template <typename Function>
Function Lookup(HMODULE library, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

// A null DeviceContext passes a null HDC on to the API.
HDC Native(DeviceContext* dc) { return dc != nullptr ? reinterpret_cast<HDC>(dc->Handle()) : nullptr; }

}  // namespace

// Each of the three optional pointers is converted to its Win32 structure and passed as null when
// it is null; the result is false when user32 cannot be loaded, the export is missing or the call
// fails.
bool UpdateLayeredWindow(WindowHandle window, DeviceContext* screen, const Point* destination, const Size* size,
                         DeviceContext* source, const Point* sourcePoint, Colour key, const BlendFunction& blend,
                         unsigned flags) {
  // LoadLibraryW adds a reference to user32 that the FreeLibrary below removes, on every path past
  // this check.
  HMODULE user32 = LoadLibraryW(L"User32.DLL");
  if (user32 == nullptr) return false;
  bool done = false;
  if (auto update = Lookup<UpdateLayeredWindowFunction>(user32, "UpdateLayeredWindow")) {
    POINT nativeDestination{};
    SIZE nativeSize{};
    POINT nativeSource{};
    if (destination != nullptr) nativeDestination = {destination->x, destination->y};
    if (size != nullptr) nativeSize = {size->cx, size->cy};
    if (sourcePoint != nullptr) nativeSource = {sourcePoint->x, sourcePoint->y};
    // The four fields are copied in BLENDFUNCTION's own order: operation, flags, constant alpha,
    // alpha format.
    BLENDFUNCTION nativeBlend{blend.blendOp, blend.blendFlags, blend.sourceConstantAlpha, blend.alphaFormat};
    done = update(reinterpret_cast<HWND>(window), Native(screen), destination != nullptr ? &nativeDestination : nullptr,
                  size != nullptr ? &nativeSize : nullptr, Native(source),
                  sourcePoint != nullptr ? &nativeSource : nullptr, key, &nativeBlend, flags) != 0;
  }
  FreeLibrary(user32);
  return done;
}

// Same load, look-up and release pattern as UpdateLayeredWindow, with no pointer arguments to
// convert.
bool SetLayeredWindowAttributes(WindowHandle window, Colour key, std::uint8_t alpha, unsigned flags) {
  HMODULE user32 = LoadLibraryW(L"User32.DLL");
  if (user32 == nullptr) return false;
  bool done = false;
  if (auto set = Lookup<SetLayeredWindowAttributesFunction>(user32, "SetLayeredWindowAttributes")) {
    done = set(reinterpret_cast<HWND>(window), key, alpha, flags) != 0;
  }
  FreeLibrary(user32);
  return done;
}

}  // namespace platform
