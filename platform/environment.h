#pragma once
// The process's environment variables.
#include <optional>
#include <string>

namespace platform {

// The value of the variable `name` (UTF-8), removed from this process's environment so that
// programs it starts later do not see it. Nothing when it is not set.
std::optional<std::string> TakeEnvironmentVariable(const std::string& name);

}  // namespace platform
