#pragma once
// C streams on files named by UTF-8 paths (the wide functions on Windows).
#include <cstdio>
#include <string>

namespace platform {

// fopen with `mode` ("rb", "wb", ...); null when the file cannot be opened.
std::FILE* OpenFile(const std::string& path, const char* mode);

}  // namespace platform
