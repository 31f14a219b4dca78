#pragma once
// A static control that shows one bitmap at its own size (SS_BITMAP).
#include "platform/image.h"
#include "platform/window.h"

namespace platform {

class StaticPicture : public Window {
 public:
  // A child window of `parent` at `rect` (parent client coordinates) with identifier `id`;
  // `style` is ws:: bits (visible or not).
  bool Create(std::uint32_t style, const Rect& rect, Window* parent, int id);
  // Shows `bitmap` (STM_SETIMAGE); the control does not own it.
  void SetBitmap(BitmapHandle bitmap);
};

}  // namespace platform
