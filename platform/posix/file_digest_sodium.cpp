// SHA-256 of a file with libsodium.
#include <sodium.h>

#include <cstdio>

#include "platform/file_digest.h"
#include "platform/file_stream.h"

namespace platform {

// Streams the file through SHA-256 in 64 KiB reads, counting bytes as it goes, and answers the
// size with the lower-case hex digest.
std::optional<FileDigest> FileSha256(const std::string& path) {
  if (sodium_init() < 0) return std::nullopt;
  std::FILE* file = OpenFile(path, "rb");
  if (file == nullptr) return std::nullopt;
  crypto_hash_sha256_state state;
  crypto_hash_sha256_init(&state);
  unsigned char buffer[65536];
  std::size_t read = 0;
  std::uint64_t size = 0;
  while ((read = std::fread(buffer, 1, sizeof(buffer), file)) > 0) {
    crypto_hash_sha256_update(&state, buffer, read);
    size += read;
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return std::nullopt;
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256_final(&state, digest);
  // Two characters per byte, plus the terminator that sodium_bin2hex writes.
  char hex[2 * sizeof(digest) + 1];
  sodium_bin2hex(hex, sizeof(hex), digest, sizeof(digest));
  return FileDigest{size, std::string(hex)};
}

}  // namespace platform
