#pragma once
// The caption buttons' pictures: which picture record a game-button record uses, and the
// three frames (normal, down, hover) it holds one under the other.
#include <array>
#include <optional>
#include <vector>

#include "configuration/config_records.h"
#include "platform/geometry.h"

namespace game {

// The picture record of a button's `image` number, or null when the number names none
// (such a record makes no button).
const configuration::GamePicItem* ButtonPicture(const configuration::GameButtonItem& button,
                                                const std::vector<configuration::GamePicItem>& pictures);

// The normal, down and hover frames of a button picture in the skin sheet, each the
// picture's size, `interval` pixels apart; none when a frame reaches beyond the range of
// coordinates (the picture is then unusable: its record makes no button).
std::optional<std::array<platform::Rect, 3>> ButtonFrames(const configuration::GamePicItem& picture);

// Whether a button of this type opens its link through the shell on every press.
constexpr bool IsLinkButton(std::int32_t type) { return type == 1 || type == 12; }

}  // namespace game
