#pragma once
// Whole files read into memory in one go.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace pack {

// False when the path is not a regular file or it cannot be read to its end.
bool ReadFileBytes(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes);

}  // namespace pack
