#pragma once
// Command lines for starting programs on Windows, where the started program splits one
// text into its arguments.
#include <string>

namespace platform {

// One argument as the C runtime's command-line splitting reads it back unchanged: in
// double quotes, with each quote and the backslashes before it escaped. A path with
// blanks ("C:\Program Files\...") thus stays one argument and names only itself.
std::string QuoteCommandLineArgument(const std::string& argument);

}  // namespace platform
