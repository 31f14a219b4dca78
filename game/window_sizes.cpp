#include "game/window_sizes.h"

#include <algorithm>
#include <cstdint>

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
  // In 64 bits: the configured sizes may lie anywhere in the range of int. The results
  // always fit again (x is at most half the work area's width minus the configured one).
  const std::int64_t x = std::max<std::int64_t>(0, (std::int64_t{workArea.Width()} - minGameWidth) / 2);
  const std::int64_t y = std::max<std::int64_t>(0, (std::int64_t{workArea.Height()} - minGameHeight) / 2);
  return {static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + minGameWidth),
          static_cast<int>(y + minGameHeight)};
}

Rect FullScreenRect(const Rect& window, const Rect& client, int screenWidth, int screenHeight) {
  return {window.left - client.left, window.top - client.top, window.right - client.right + screenWidth,
          window.bottom - client.bottom + screenHeight};
}

}  // namespace game
