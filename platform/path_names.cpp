/*
 * Splits paths using a separator set that the caller supplies. DirectoryLength finds the last
 * separator, and FileNameOf keeps what follows it. FindProgramName also drops a trailing
 * extension, and works on a raw pointer and length so that it builds no string. ProgramNameOf
 * turns that range into a string.
 */
#include "platform/path_names.h"

namespace platform {
namespace {

bool IsOneOf(char c, const char* set) {
  for (; *set != '\0'; ++set) {
    if (*set == c) return true;
  }
  return false;
}

// Length of the directory part of the path: up to and including its last separator.
std::size_t DirectoryLength(const char* path, std::size_t length, const char* separators) {
  // Stays 0 when no separator occurs, so a bare name is its own file name.
  std::size_t nameStart = 0;
  for (std::size_t i = 0; i < length; ++i) {
    if (IsOneOf(path[i], separators)) nameStart = i + 1;
  }
  return nameStart;
}

}  // namespace

std::string FileNameOf(std::string_view path, const char* separators) {
  return std::string(path.substr(DirectoryLength(path.data(), path.size(), separators)));
}

NameRange FindProgramName(const char* executablePath, std::size_t length, const char* separators) {
  const std::size_t nameStart = DirectoryLength(executablePath, length, separators);
  std::size_t nameEnd = length;
  // Scans from the end, so the last dot wins: "My.Game.exe" gives "My.Game". The loop stops before
  // index nameStart, so for "/a/.profile" (nameStart 3) the leading dot is never tested.
  for (std::size_t i = length; i > nameStart + 1; --i) {
    if (executablePath[i - 1] == '.') {
      nameEnd = i - 1;
      break;
    }
  }
  return NameRange{nameStart, nameEnd};
}

std::string ProgramNameOf(std::string_view executablePath, const char* separators) {
  const NameRange range = FindProgramName(executablePath.data(), executablePath.size(), separators);
  return std::string(executablePath.substr(range.directoryLength, range.nameEnd - range.directoryLength));
}

}  // namespace platform
