// Arbitrary version files: the first line and its version number are read without fault,
// and the comparison is a strict order on what is read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "update/version_line.h"
#include "update/version_number.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string line = update::FirstVersionLine(bytes);
  if (line.size() > update::kVersionLineBytes || line.find_first_of(std::string_view("\0\r\n", 3)) != std::string::npos) {
    __builtin_trap();
  }
  const update::VersionNumber remote = update::ParseVersion(line);
  const update::VersionNumber local = update::ParseVersion(bytes);
  if (update::IsNewer(remote, local) && update::IsNewer(local, remote)) __builtin_trap();
  if (update::IsNewer(remote, remote)) __builtin_trap();
  return 0;
}
