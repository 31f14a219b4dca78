#pragma once
// Which window the program opens first.
#include <cstddef>

namespace app {

enum class StartMode { launcher, game };

// A configured game address of one or two bytes counts as none.
inline StartMode SelectStartMode(std::size_t firstUrlBytes) {
  return firstUrlBytes > 2 ? StartMode::game : StartMode::launcher;
}

}  // namespace app
