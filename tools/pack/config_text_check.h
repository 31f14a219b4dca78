#pragma once
// Checks of config/cg.txt as text, before it is parsed: its code page, NUL bytes, its
// first line and its section headers.
#include <cstddef>
#include <string_view>

#include "tools/pack/findings.h"

namespace pack {

// Refuses what would make the program read the file other than as written: a UTF-8
// byte-order mark in front of a section header (the program would not see that header),
// a NUL byte (the program reads nothing after it), bytes that are not GBK or GBK pairs
// that code page 936 does not assign, and a section header without "]" (the program
// files the keys below it under a section it never reads). Warns of a byte-order mark
// elsewhere and of text that looks saved as UTF-8. Answers false when the parse would
// not see the sections as written, so that checks of the parsed values would only
// repeat this error.
bool CheckConfigText(std::string_view text, Findings& findings);

// 1-based line of the byte at `offset` (lines end with CR LF, LF or CR).
std::size_t LineOf(std::string_view text, std::size_t offset);

}  // namespace pack
