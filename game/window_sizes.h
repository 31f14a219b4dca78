#pragma once
// The game window's sizes and places that follow from the configuration and the screen:
// the smallest size while resizing, the first restored rectangle and the full-screen
// rectangle.
#include "platform/geometry.h"

namespace game {

// The configured smallest size, capped by the work area.
platform::Size MinimumTrackSize(int minGameWidth, int minGameHeight, const platform::Rect& workArea);

// A proposed window rectangle widened and heightened to at least `minimum` by moving its
// right and bottom sides, whichever side is being dragged.
platform::Rect EnforceMinimumSize(platform::Rect proposed, platform::Size minimum);

// The first restored rectangle: the configured size centred on the work area's size, each
// half truncated toward zero and raised to 0 when negative. The work area's origin is not
// added (the rectangle is a window placement's, counted from the work area's corner).
platform::Rect FirstRestoreRect(const platform::Rect& workArea, int minGameWidth, int minGameHeight);

// The window rectangle whose client area covers the screen exactly, for a window at
// `window` whose client area lies at `client` (screen coordinates).
platform::Rect FullScreenRect(const platform::Rect& window, const platform::Rect& client, int screenWidth,
                              int screenHeight);

}  // namespace game
