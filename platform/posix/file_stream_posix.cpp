/*
 * Opens files with std::fopen, passing the path and mode unchanged.
 */
#include "platform/file_stream.h"

namespace platform {

std::FILE* OpenFile(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

}  // namespace platform
