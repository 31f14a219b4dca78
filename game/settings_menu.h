#pragma once
// The settings menu's entries, one per menu record in file order.
#include <string>
#include <vector>

#include "configuration/config_records.h"

namespace game {

struct MenuEntry {
  int id = 0;  // 2034 + type
  std::string text;
  bool operator==(const MenuEntry&) const = default;
};

// The version entry (type 4) shows its title immediately followed by the configured
// version; every other entry its title.
std::vector<MenuEntry> SettingsMenuEntries(const std::vector<configuration::MenuItem>& menus,
                                           const std::string& version);

}  // namespace game
