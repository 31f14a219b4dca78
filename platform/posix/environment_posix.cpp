/*
 * Reads and sets environment variables; taking one also unsets it, and setting overwrites any
 * existing value.
 */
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

bool PutEnvironmentVariable(const std::string& name, const std::string& value) {
  return setenv(name.c_str(), value.c_str(), 1) == 0;
}

}  // namespace platform
