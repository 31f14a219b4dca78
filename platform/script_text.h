#pragma once
// Text for a script that the system's command interpreter reads.
#include <optional>
#include <string>

namespace platform {

// The bytes of a script whose text is `utf8`, as the interpreter reads them back. Windows:
// cmd.exe reads a batch file in its console's code page (the OEM one at first, which may be
// UTF-8 itself); nothing when a character cannot be written in it (such a script would name
// other files) or the text is not valid UTF-8. Elsewhere: the text unchanged.
std::optional<std::string> ScriptText(const std::string& utf8);

}  // namespace platform
