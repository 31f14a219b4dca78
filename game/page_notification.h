#pragma once
// The text of a notification to the game page: the code, ":", then the notification's own
// text cut to 63 bytes of the system's narrow text (never inside a character).
#include <cstddef>
#include <string>
#include <string_view>

namespace game {

constexpr std::size_t kNotificationTextBytes = 63;

// How many bytes a UTF-8 text takes as the system's narrow text (platform::NarrowTextBytes).
using NarrowMeasure = std::size_t (*)(std::string_view utf8);

std::string NotificationMessage(int code, std::string_view text, NarrowMeasure narrowBytes);

// The pointer's screen point as notifications 2 and 3 carry it: "x,y".
std::string PointText(int x, int y);

// Right-button notifications are sent for points at or below the primary screen's top.
constexpr bool NotifiesRightButton(int screenY) { return screenY >= 0; }

// The longest start of `text` made of whole UTF-8 characters that takes at most `bytes`
// bytes as narrow text.
std::string_view CutToNarrowBytes(std::string_view text, std::size_t bytes, NarrowMeasure narrowBytes);

}  // namespace game
