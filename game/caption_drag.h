#pragma once
// Dragging the game window by its caption strip without the window system's help: while
// the left button alone is held over the strip of a restored window, each pointer move
// shifts the window by the distance from the anchor, which brings the pointer back onto
// the anchor; any other move sets the anchor.
#include <optional>

#include "platform/geometry.h"

namespace game {

class CaptionDrag {
 public:
  // A pointer move at `point` (client coordinates) with key flags `keyFlags` (mk::). Answers
  // the offset to move the window by, or nothing (the anchor is then `point`).
  std::optional<platform::Point> OnMouseMove(unsigned keyFlags, platform::Point point, bool maximized,
                                             bool fullScreen, int captionHeight);

  platform::Point Anchor() const { return anchor_; }

 private:
  platform::Point anchor_{0, 0};
};

// Whether a double-click at screen y `pointY` lies on the caption strip of a window whose
// placement's normal rectangle starts at `placementTop`; the strip's first and last rows
// are not counted.
constexpr bool OnCaptionStrip(int placementTop, int pointY, int captionHeight) {
  return placementTop < pointY && pointY < placementTop + captionHeight;
}

}  // namespace game
