#include "tools/pack/file_bytes.h"

#include <fstream>
#include <new>
#include <system_error>

namespace pack {

bool ReadFileBytes(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes) {
  std::error_code failure;
  if (!std::filesystem::is_regular_file(path, failure)) return false;
  const std::uintmax_t size = std::filesystem::file_size(path, failure);
  if (failure) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  try {
    bytes.resize(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    return false;
  }
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
  return static_cast<std::uintmax_t>(in.gcount()) == size;
}

}  // namespace pack
