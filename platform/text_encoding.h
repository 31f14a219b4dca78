#pragma once
// Conversion of the configuration's GBK (code page 936) text to the program's UTF-8, and the
// size of the program's text as the system's narrow text.
#include <string>
#include <string_view>

namespace platform {

// Converts GBK bytes to UTF-8. A byte sequence that is not GBK becomes U+FFFD.
std::string GbkToUtf8(std::string_view gbk);

// The bytes `utf8` takes as the system's narrow text, without a terminator: Windows converts
// text from pages to the OEM code page (characters it lacks become one substitute each);
// elsewhere the narrow text is UTF-8 itself.
std::size_t NarrowTextBytes(std::string_view utf8);

}  // namespace platform
