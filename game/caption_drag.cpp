#include "game/caption_drag.h"

#include "platform/messages.h"

namespace game {

std::optional<platform::Point> CaptionDrag::OnMouseMove(unsigned keyFlags, platform::Point point, bool maximized,
                                                        bool fullScreen, int captionHeight) {
  // Exactly the left button: no other button, no Shift or Ctrl.
  if (keyFlags == platform::mk::leftButton && !maximized && !fullScreen && point.y < captionHeight &&
      point != anchor_) {
    return platform::Point{point.x - anchor_.x, point.y - anchor_.y};
  }
  anchor_ = point;
  return std::nullopt;
}

}  // namespace game
