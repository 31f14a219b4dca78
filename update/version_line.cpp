/*
 * Takes the version file's first line from raw bytes.
 */
#include "update/version_line.h"

namespace update {

std::string FirstVersionLine(std::string_view bytes) {
  std::string_view line = bytes.substr(0, kVersionLineBytes);
  // Length 3 keeps the zero byte in the search set.
  const std::size_t end = line.find_first_of(std::string_view("\0\r\n", 3));
  if (end != std::string_view::npos) line = line.substr(0, end);
  return std::string(line);
}

}  // namespace update
