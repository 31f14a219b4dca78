#pragma once
// The commands of the game window's caption buttons, settings menu and function keys, and
// which key runs which command.
#include <array>
#include <optional>
#include <vector>

#include "configuration/config_records.h"

namespace game {

enum class GameCommand { close, maximize, minimize, hideToTray, restore, settingsMenu, restart, clearCache, fullScreen };

// Control identifiers: caption buttons 180 + type, settings-menu entries 2034 + type.
constexpr int kButtonIdBase = 180;
constexpr int kMenuIdBase = 2034;

// The command of a caption button's type; none for links (1, 12) and unknown types.
std::optional<GameCommand> ButtonCommand(std::int32_t type);
// The command of a settings-menu entry's type; none for the version entry (4) and unknown
// types.
std::optional<GameCommand> MenuCommand(std::int32_t type);

// Slot k - 1 holds the command of key F(k).
using KeyBindings = std::array<std::optional<GameCommand>, 12>;

// The function keys of the configured records (not of the buttons made, so a record without
// a usable picture binds its key too): caption-button records of types 5, 8, 11, 7, 6, 10,
// then menu records of types 2, 1, 3, each type's records in file order. A later binding of
// the same key replaces an earlier one; shortcuts outside 1 ... 12 bind nothing.
KeyBindings BindShortcutKeys(const std::vector<configuration::GameButtonItem>& buttons,
                             const std::vector<configuration::MenuItem>& menus);

}  // namespace game
