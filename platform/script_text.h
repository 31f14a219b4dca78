#pragma once
// Text for a script that the system's command interpreter reads.
#include <optional>
#include <string>

namespace platform {

// `utf8` in the encoding the interpreter reads scripts in: the console's code page on
// Windows (cmd.exe reads batch files in it), UTF-8 elsewhere. Nothing when a character
// cannot be written in that encoding: such a script would name other files.
std::optional<std::string> ScriptText(const std::string& utf8);

}  // namespace platform
