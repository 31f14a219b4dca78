/*
 * Creates a native BUTTON control, as a child of `parent` or top-level when it is null, and
 * attaches its handle to the Button.
 */
#include <windows.h>

#include "platform/button.h"
#include "platform/win32/wide.h"
#include "platform/win32/window_impl.h"

namespace platform {

bool Button::Create(const std::string& caption, std::uint32_t style, const Rect& rect, Window* parent, int id) {
  // The control identifier travels in the menu parameter, which is how child windows receive it.
  const HWND hwnd =
      CreateWindowExW(0, L"BUTTON", win32::Widen(caption).c_str(), style, rect.left, rect.top, rect.Width(),
                      rect.Height(), parent != nullptr ? detail::Native(parent->Handle()) : nullptr,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  if (hwnd == nullptr) return false;
  detail::WindowImpl::Attach(*this, hwnd);
  return true;
}

}  // namespace platform
