/*
 * Opens a C stream by passing the path and mode, widened, to _wfopen.
 */
#include <windows.h>

#include "platform/file_stream.h"
#include "platform/win32/wide.h"

namespace platform {

std::FILE* OpenFile(const std::string& path, const char* mode) {
  return _wfopen(win32::Widen(path).c_str(), win32::Widen(mode).c_str());
}

}  // namespace platform
