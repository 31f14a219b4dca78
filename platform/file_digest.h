#pragma once
// The SHA-256 digest of a file, read in pieces (never whole into memory), as lower-case
// hexadecimal: what an operator compares with `sha256sum` to know which file it was.
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

struct FileDigest {
  std::uint64_t size = 0;
  std::string sha256;
};

// The file's size and digest; nothing when the file cannot be read.
std::optional<FileDigest> FileSha256(const std::string& path);

}  // namespace platform
