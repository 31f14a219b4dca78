#pragma once
// Lets a test see and answer the message boxes of the headless platform.
#include <functional>
#include <string>

namespace platform::headless {

using MessageBoxHook =
    std::function<int(const std::string& text, const std::string& caption, unsigned type)>;
// An empty hook restores the default (written to standard error).
void SetMessageBoxHook(MessageBoxHook hook);

}  // namespace platform::headless
