#pragma once
// The close and restart confirmations: their caption and message box type.
#include <string>

namespace game {

// OK and Cancel, Cancel the default button, modal to the program.
constexpr unsigned kConfirmationType = 0x3101;

// The configured name when there is one; otherwise the executable's file name without its
// directory and without the part from its last dot on (a name without a dot is kept whole).
std::string ConfirmationCaption(const std::string& initname, const std::string& executablePath);

}  // namespace game
