#include "game/window_sizes.h"

#include <algorithm>

namespace game {

using platform::Rect;
using platform::Size;

Size MinimumTrackSize(int minGameWidth, int minGameHeight, const Rect& workArea) {
  return {std::min(minGameWidth, workArea.Width()), std::min(minGameHeight, workArea.Height())};
}

Rect EnforceMinimumSize(Rect proposed, Size minimum) {
  if (proposed.Width() < minimum.cx) proposed.right = proposed.left + minimum.cx;
  if (proposed.Height() < minimum.cy) proposed.bottom = proposed.top + minimum.cy;
  return proposed;
}

Rect FirstRestoreRect(const Rect& workArea, int minGameWidth, int minGameHeight) {
  const int x = std::max(0, (workArea.Width() - minGameWidth) / 2);
  const int y = std::max(0, (workArea.Height() - minGameHeight) / 2);
  return {x, y, x + minGameWidth, y + minGameHeight};
}

Rect FullScreenRect(const Rect& window, const Rect& client, int screenWidth, int screenHeight) {
  return {window.left - client.left, window.top - client.top, window.right - client.right + screenWidth,
          window.bottom - client.bottom + screenHeight};
}

}  // namespace game
