#pragma once
// Whole files read into memory in one go, within a size limit.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pack {

// Reads the file at `path`. False, with the reason in `error` ("<path>: ..."), when it is
// not a regular file (a directory, a FIFO, a device: refused without opening it), is
// larger than `limit` bytes, or cannot be read to its end.
bool ReadFileBytes(const std::filesystem::path& path, std::uintmax_t limit, std::vector<std::uint8_t>& bytes,
                   std::string& error);

// Text for a size in bytes: "2 MiB", "64 MiB", "1234 bytes".
std::string SizeText(std::uintmax_t bytes);

}  // namespace pack
