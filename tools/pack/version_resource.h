#pragma once
// The version resource (VS_VERSIONINFO) of a packed product: the launcher's own file
// version, the product's name and version.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pack {

struct FixedVersion {
  std::uint32_t fileMs = 0;  // major << 16 | minor
  std::uint32_t fileLs = 0;  // build << 16 | revision
  std::uint32_t productMs = 0;
  std::uint32_t productLs = 0;
  std::uint32_t flagsMask = 0x3F;     // VS_FFI_FILEFLAGSMASK
  std::uint32_t flags = 0;
  std::uint32_t os = 0x40004;         // VOS_NT_WINDOWS32
  std::uint32_t type = 1;             // VFT_APP
  std::uint32_t subtype = 0;
};

// The fixed part of an existing version resource; nothing when the bytes do not hold one.
std::optional<FixedVersion> ReadFixedVersion(std::span<const std::uint8_t> resource);

// Up to four dot-separated numbers of `text` ("1.30" -> 1, 30, 0, 0) as the two 32-bit
// halves of a fixed version; a part that is not a number below 65536 ends the reading.
void VersionNumbers(const std::string& text, std::uint32_t& ms, std::uint32_t& ls);

struct VersionStrings {
  std::string fileDescription;   // UTF-8, like all texts here
  std::string fileVersion;
  std::string originalFilename;
  std::string productName;
  std::string productVersion;
};

// A complete version resource: the fixed part, one language-neutral UTF-16 string table
// (empty texts left out) and the matching translation entry.
std::vector<std::uint8_t> BuildVersionResource(const FixedVersion& fixed, const VersionStrings& strings);

// UTF-8 to UTF-16; a malformed sequence becomes U+FFFD.
std::u16string Utf16FromUtf8(const std::string& text);

}  // namespace pack
