/*
 * Maps configured button and menu type numbers to window commands. It also fills the twelve-slot
 * function-key table from the records' shortcuts, using the same two mappings, so a key runs what
 * the matching button or menu entry would.
 */
#include "game/game_commands.h"

namespace game {

std::optional<GameCommand> ButtonCommand(std::int32_t type) {
  switch (type) {
    case 5:
      return GameCommand::close;
    case 6:
      return GameCommand::maximize;
    case 7:
      return GameCommand::minimize;
    case 8:
      return GameCommand::hideToTray;
    case 10:
      return GameCommand::restore;
    case 11:
      return GameCommand::settingsMenu;
    default:
      return std::nullopt;
  }
}

std::optional<GameCommand> MenuCommand(std::int32_t type) {
  switch (type) {
    case 1:
      return GameCommand::restart;
    case 2:
      return GameCommand::clearCache;
    case 3:
      return GameCommand::fullScreen;
    default:
      return std::nullopt;
  }
}

KeyBindings BindShortcutKeys(const std::vector<configuration::GameButtonItem>& buttons,
                             const std::vector<configuration::MenuItem>& menus) {
  KeyBindings keys{};
  auto bind = [&keys](std::int32_t shortCut, GameCommand command) {
    // Shortcut 3 fills slot 2, the slot for F3.
    if (shortCut >= 1 && shortCut <= 12) keys[static_cast<std::size_t>(shortCut) - 1] = command;
  };
  for (const std::int32_t type : {5, 8, 11, 7, 6, 10}) {
    for (const auto& button : buttons) {
      // The dereference always has a value, because each type in the list above is one that
      // ButtonCommand maps.
      if (button.type == type) bind(button.shortCut, *ButtonCommand(type));
    }
  }
  for (const std::int32_t type : {2, 1, 3}) {
    for (const auto& menu : menus) {
      // Menu bindings run after every button binding, so a menu entry takes over a key that a
      // button record also named.
      if (menu.type == type) bind(menu.shortCut, *MenuCommand(type));
    }
  }
  return keys;
}

}  // namespace game
