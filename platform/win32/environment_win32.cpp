/*
 * Reads and removes a variable of this process's environment in one call, or sets one, converting
 * names and values with the Widen and Narrow helpers.
 */
#include <windows.h>

#include "platform/environment.h"
#include "platform/win32/wide.h"

namespace platform {

std::optional<std::string> TakeEnvironmentVariable(const std::string& name) {
  const std::wstring wideName = win32::Widen(name);
  // With no buffer the call returns the size needed including the terminating null; 0 means the
  // variable is not set.
  const DWORD size = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring value(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(wideName.c_str(), value.data(), size);
  // A value that grew between the two calls gives a length at least the buffer size, which is
  // refused rather than cut short.
  if (length >= size) return std::nullopt;
  value.resize(length);
  // Removed only once its value has been read.
  SetEnvironmentVariableW(wideName.c_str(), nullptr);
  return win32::Narrow(value);
}

bool PutEnvironmentVariable(const std::string& name, const std::string& value) {
  return SetEnvironmentVariableW(win32::Widen(name).c_str(), win32::Widen(value).c_str()) != 0;
}

}  // namespace platform
