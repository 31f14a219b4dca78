#pragma once
// Checks of the parsed values an operator can get wrong without the program noticing:
// colours, the update server's port and key, record types, function keys, and where the
// launcher's buttons and page areas lie on its face.
#include <string>
#include <string_view>

#include "configuration/launcher_config.h"
#include "tools/pack/findings.h"
#include "tools/pack/product_files.h"

namespace pack {

// `linuxProgram`: the product goes into the Linux program, whose update needs updateKey.
void CheckValues(const ProductFiles& files, const configuration::LauncherConfig& config, bool linuxProgram,
                 Findings& findings);

// What to write instead of a colour the program cannot read: empty when `text` is a decimal
// number in 0 ... 0xFFFFFF, else the reason with the decimal value where one can be told
// ("#FFD870" is red FF, green D8, blue 70: 7395583); hexadecimal without "#" gets both
// readings, as a web colour and in the program's byte order.
std::string ColourProblem(std::string_view text);

}  // namespace pack
