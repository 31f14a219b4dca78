#pragma once
// Text for a script that the system's command interpreter reads.
#include <optional>
#include <string>

namespace platform {

// The bytes of a script whose text is `utf8`, as the interpreter reads them back. Windows:
// cmd.exe reads a batch file in its console's code page (the OEM one at first): text that
// code page can hold is written in it; other text as UTF-8 behind a first line that
// switches the console to UTF-8; nothing for text that is not valid UTF-8. Elsewhere: the
// text unchanged.
std::optional<std::string> ScriptText(const std::string& utf8);

}  // namespace platform
