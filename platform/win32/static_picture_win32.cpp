/*
 * Creates a STATIC child control in bitmap mode and sets its picture. Create refuses a missing
 * parent or an already created control, then attaches the new window to this object; SetBitmap
 * sends STM_SETIMAGE, discarding the returned previous bitmap.
 */
#include <windows.h>

#include "platform/static_picture.h"
#include "platform/win32/window_impl.h"

namespace platform {

bool StaticPicture::Create(std::uint32_t style, const Rect& rect, Window* parent, int id) {
  if (parent == nullptr || Handle() != nullptr) return false;
  const HWND hwnd = CreateWindowExW(0, L"STATIC", L"", style | WS_CHILD | SS_BITMAP, rect.left, rect.top,
                                    rect.Width(), rect.Height(), detail::Native(parent->Handle()),
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                                    nullptr);
  if (hwnd == nullptr) return false;
  detail::WindowImpl::Attach(*this, hwnd);
  return true;
}

void StaticPicture::SetBitmap(BitmapHandle bitmap) {
  SendMessageW(detail::Native(Handle()), STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
}

}  // namespace platform
