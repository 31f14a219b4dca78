/*
 * Maps each configured menu record, in file order, to an entry whose id is kMenuIdBase plus the
 * record's type.
 */
#include "game/settings_menu.h"

#include "game/game_commands.h"

namespace game {

std::vector<MenuEntry> SettingsMenuEntries(const std::vector<configuration::MenuItem>& menus,
                                           const std::string& version) {
  std::vector<MenuEntry> entries;
  entries.reserve(menus.size());
  for (const auto& menu : menus) {
    // Records that share a type get the same id, and the version text is appended with no
    // separator.
    entries.push_back({kMenuIdBase + menu.type, menu.type == 4 ? menu.title + version : menu.title});
  }
  return entries;
}

}  // namespace game
