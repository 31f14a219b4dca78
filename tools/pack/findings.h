#pragma once
// What the product check found: errors refuse the product, warnings only inform.
#include <string>
#include <string_view>
#include <vector>

namespace pack {

struct Findings {
  std::vector<std::string> errors;
  std::vector<std::string> warnings;

  void Error(std::string text) { errors.push_back(std::move(text)); }
  void Warning(std::string text) { warnings.push_back(std::move(text)); }
};

// Where a value lives, for messages: "config/cg.txt [section] key".
inline std::string ConfigKey(std::string_view section, std::string_view key) {
  return "config/cg.txt [" + std::string(section) + "] " + std::string(key);
}
inline std::string ConfigSection(std::string_view section) {
  return "config/cg.txt [" + std::string(section) + "]";
}

}  // namespace pack
