// SHA-256 of a file with the system's cryptography (CNG).
#include <windows.h>
// After windows.h.
#include <bcrypt.h>

#include <cstdio>

#include "platform/file_digest.h"
#include "platform/file_stream.h"

namespace platform {

std::optional<FileDigest> FileSha256(const std::string& path) {
  std::FILE* file = OpenFile(path, "rb");
  if (file == nullptr) return std::nullopt;
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
  // The chain stops at the first failure, so a handle not yet made stays null and the cleanup
  // below skips it.
  bool ok = BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) == 0 &&
            BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0) == 0;
  unsigned char buffer[65536];
  std::size_t read = 0;
  std::uint64_t size = 0;
  // A read error ends the loop like the end of the file does; ferror below tells the two apart.
  // Size counts the bytes hashed and is returned with the digest.
  while (ok && (read = std::fread(buffer, 1, sizeof(buffer), file)) > 0) {
    ok = BCryptHashData(hash, buffer, static_cast<ULONG>(read), 0) == 0;
    size += read;
  }
  if (std::ferror(file) != 0) ok = false;
  std::fclose(file);
  unsigned char digest[32] = {};
  if (ok) ok = BCryptFinishHash(hash, digest, sizeof(digest), 0) == 0;
  if (hash != nullptr) BCryptDestroyHash(hash);
  if (algorithm != nullptr) BCryptCloseAlgorithmProvider(algorithm, 0);
  if (!ok) return std::nullopt;
  // Each byte becomes two lowercase hex digits, high half first: 0x3A gives "3a", so the 32 bytes
  // give 64 characters.
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const unsigned char byte : digest) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0xF];
  }
  return FileDigest{size, hex};
}

}  // namespace platform
