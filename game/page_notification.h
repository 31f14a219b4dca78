#pragma once
// The text of a notification to the game page: the code, ":", then the notification's own
// text cut to 63 bytes (never inside a character).
#include <string>
#include <string_view>

namespace game {

constexpr std::size_t kNotificationTextBytes = 63;

std::string NotificationMessage(int code, std::string_view text);

// The pointer's screen point as notifications 2 and 3 carry it: "x,y".
std::string PointText(int x, int y);

// Right-button notifications are sent for points at or below the primary screen's top.
constexpr bool NotifiesRightButton(int screenY) { return screenY >= 0; }

// `text` cut to at most `bytes` bytes at a UTF-8 character boundary.
std::string_view CutUtf8(std::string_view text, std::size_t bytes);

}  // namespace game
