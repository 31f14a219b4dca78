#pragma once
// Layered windows: a window shown from a per-pixel-alpha surface, and a window whose pixels
// of one colour are invisible and let the pointer through.
#include <cstdint>

#include "platform/geometry.h"
#include "platform/painting.h"
#include "platform/window_handle.h"

namespace platform {

// BLENDFUNCTION.
struct BlendFunction {
  std::uint8_t blendOp = 0;  // 0: source over
  std::uint8_t blendFlags = 0;
  std::uint8_t sourceConstantAlpha = 255;
  std::uint8_t alphaFormat = 0;  // 1: the source carries per-pixel alpha
};

namespace ulw {
constexpr unsigned colorKey = 0x1;
constexpr unsigned alpha = 0x2;
}  // namespace ulw

namespace lwa {
constexpr unsigned colorKey = 0x1;
constexpr unsigned alpha = 0x2;
}  // namespace lwa

// Makes the bitmap selected into `source` (premultiplied alpha) the whole appearance of a
// window with wsEx::layered, at `destination` (screen) with `size`. Windows looks the
// function up at run time; false when Windows lacks it or refuses. GTK: `screen`, `key`,
// `blend` and `flags` are not honoured; the source is shown with its own per-pixel
// alpha.
bool UpdateLayeredWindow(WindowHandle window, DeviceContext* screen, const Point* destination, const Size* size,
                         DeviceContext* source, const Point* sourcePoint, Colour key, const BlendFunction& blend,
                         unsigned flags);

// Colour key (lwa::colorKey) or constant alpha of a window with wsEx::layered; looked up at
// run time like the above. GTK: a constant alpha only on a top-level window.
bool SetLayeredWindowAttributes(WindowHandle window, Colour key, std::uint8_t alpha, unsigned flags);

}  // namespace platform
