#pragma once
// Checks of config/cg.txt as text, before it is parsed: its code page and its first line.
#include <string_view>

#include "tools/pack/findings.h"

namespace pack {

// Refuses a UTF-8 byte-order mark in front of a section header (the program would not
// see that header) and bytes that are not GBK; warns of a byte-order mark elsewhere and of
// text that looks saved as UTF-8. Answers false when the parse would not see the sections
// as written, so that checks of the parsed values would only repeat this error.
bool CheckConfigText(std::string_view text, Findings& findings);

// 1-based line of the byte at `offset` (lines end with CR LF, LF or CR).
std::size_t LineOf(std::string_view text, std::size_t offset);

}  // namespace pack
