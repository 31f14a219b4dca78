#include <cstdlib>

#include "platform/environment.h"

namespace platform {

std::optional<std::string> TakeEnvironmentVariable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  std::string text = value;
  unsetenv(name.c_str());
  return text;
}

}  // namespace platform
