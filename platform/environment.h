#pragma once
// The process's environment variables.
#include <optional>
#include <string>

namespace platform {

// The value of the variable `name` (UTF-8), removed from this process's environment so that
// programs it starts later do not see it. Nothing when it is not set.
std::optional<std::string> TakeEnvironmentVariable(const std::string& name);

// Sets the variable `name` to `value` (UTF-8) in this process's environment, which the
// programs it starts inherit.
bool PutEnvironmentVariable(const std::string& name, const std::string& value);

}  // namespace platform
