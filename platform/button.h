#pragma once
// The push-button control. Its default processing is the Windows button behaviour: a
// left-button press takes the mouse capture and the keyboard focus and pushes the button;
// while the capture lasts the pushed state follows the pointer; a release over the button
// sends WM_COMMAND (bn::clicked, the button's identifier) to its parent; the space bar works
// it like a click. With bs::ownerDraw the parent hands every drawing to DrawItem.
#include <string>

#include "platform/window.h"

namespace platform {

class Button : public Window {
 public:
  // A child window of `parent` at `rect` (parent client coordinates) with identifier `id`.
  bool Create(const std::string& caption, std::uint32_t style, const Rect& rect, Window* parent, int id);
};

}  // namespace platform
