#include "platform/path_names.h"

namespace app {
namespace {

bool IsOneOf(char c, const char* set) {
  for (; *set != '\0'; ++set) {
    if (*set == c) return true;
  }
  return false;
}

}  // namespace

NameRange FindProgramName(const char* executablePath, std::size_t length, const char* separators) {
  std::size_t nameStart = 0;
  for (std::size_t i = 0; i < length; ++i) {
    if (IsOneOf(executablePath[i], separators)) nameStart = i + 1;
  }
  std::size_t nameEnd = length;
  for (std::size_t i = length; i > nameStart + 1; --i) {
    if (executablePath[i - 1] == '.') {
      nameEnd = i - 1;
      break;
    }
  }
  return NameRange{nameStart, nameEnd};
}

}  // namespace app
