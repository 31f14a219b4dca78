#pragma once
// Conversion of the configuration's GBK (code page 936) text to the program's UTF-8.
#include <string>
#include <string_view>

namespace platform {

// Converts GBK bytes to UTF-8. A byte sequence that is not GBK becomes U+FFFD.
std::string GbkToUtf8(std::string_view gbk);

}  // namespace platform
