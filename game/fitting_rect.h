#pragma once
// Rectangles worked out in 64 bits from configured numbers, which may lie anywhere in the
// 32-bit range: kept only when every side fits the coordinates of windows and bitmaps.
#include <cstdint>
#include <limits>
#include <optional>

#include "platform/geometry.h"

namespace game {

constexpr bool FitsCoordinate(std::int64_t value) {
  return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

// The rectangle at (left, top) of the given size, or none when a side lies beyond int.
constexpr std::optional<platform::Rect> FittingRect(std::int64_t left, std::int64_t top, std::int64_t width,
                                                    std::int64_t height) {
  const std::int64_t right = left + width;
  const std::int64_t bottom = top + height;
  if (!FitsCoordinate(left) || !FitsCoordinate(top) || !FitsCoordinate(right) || !FitsCoordinate(bottom)) {
    return std::nullopt;
  }
  return platform::Rect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
                        static_cast<int>(bottom)};
}

// The nearest coordinate to `value`.
constexpr int ClampCoordinate(std::int64_t value) {
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(value);
}

}  // namespace game
