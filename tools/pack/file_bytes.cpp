/*
 * Reads a whole file into a byte vector after checking, through the file system's status and size,
 * that it exists, is a regular file and is no larger than the caller's limit. SizeText renders
 * that limit for the refusal message. Each failure leaves a "<path>: ..." reason in the error
 * string and returns false.
 */
#include "tools/pack/file_bytes.h"

#include <fstream>
#include <new>
#include <system_error>

namespace pack {

std::string SizeText(std::uintmax_t bytes) {
  constexpr std::uintmax_t kMiB = 1u << 20;
  // Only whole mebibytes get the short form: 2097152 gives "2 MiB", while 1572864 (1.5 MiB) falls
  // through to "1572864 bytes".
  if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  return std::to_string(bytes) + " bytes";
}

bool ReadFileBytes(const std::filesystem::path& path, std::uintmax_t limit, std::vector<std::uint8_t>& bytes,
                   std::string& error) {
  namespace fs = std::filesystem;
  std::error_code failure;
  const fs::file_status status = fs::status(path, failure);
  if (failure || !fs::exists(status)) {
    error = path.string() + ": cannot read the file";
    return false;
  }
  if (!fs::is_regular_file(status)) {
    error = path.string() + ": not a regular file" + (fs::is_directory(status) ? " but a directory" : "");
    return false;
  }
  const std::uintmax_t size = fs::file_size(path, failure);
  if (failure) {
    error = path.string() + ": cannot read the file";
    return false;
  }
  if (size > limit) {
    error = path.string() + ": " + std::to_string(size) + " bytes; at most " + SizeText(limit) + " are taken";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  try {
    // A size the allocator cannot meet throws bad_alloc, which is turned into a refusal here.
    bytes.resize(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    error = path.string() + ": too large to read";
    return false;
  }
  if (in) in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
  // Comparing gcount with the size also refuses a file that yields fewer bytes than its size said.
  if (!in || static_cast<std::uintmax_t>(in.gcount()) != size) {
    error = path.string() + ": cannot read the file";
    return false;
  }
  return true;
}

}  // namespace pack
