#pragma once
// Where a window goes on the screen: pure arithmetic, no window behind it.
#include "platform/geometry.h"

namespace ui {

// The top-left corner that centres a window of outer size `outer` on `workArea`; each half
// of the difference truncates toward zero, so a window larger than the work area starts
// left of or above it.
constexpr platform::Point CentredPosition(const platform::Rect& workArea, const platform::Size& outer) {
  return {workArea.left + (workArea.Width() - outer.cx) / 2, workArea.top + (workArea.Height() - outer.cy) / 2};
}

}  // namespace ui
