/*
 * Finds where an executable image ends inside its file, for PE files and little-endian ELF files,
 * and where a signed PE file's certificate table lies. FindPackageBounds combines the two into the
 * byte range appended after the image. Every header field is read through ReadLe, which checks the
 * field against the file size and assembles it little-endian, so a truncated or damaged header
 * yields nothing rather than a read past the buffer. FindImageEnd picks the format by the first
 * bytes of the file.
 */
#include "configuration/image_end.h"

#include <cstring>

namespace configuration {
namespace {

// Bounds-checked little-endian reads: false when the field lies past the end of the file.
template <typename T>
bool ReadLe(const std::uint8_t* file, std::size_t size, std::uint64_t offset, T& out) {
  // The check subtracts rather than adds, so an offset near the top of the 64-bit range cannot
  // wrap. With size 100, offset 98 and a 4-byte field, 100 - 98 = 2 < 4, so the read is refused.
  if (offset > size || size - offset < sizeof(T)) return false;
  out = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    out = static_cast<T>(out | (static_cast<T>(file[offset + i]) << (8 * i)));
  }
  return true;
}

// File offset of a PE file's optional header; nothing when the headers cannot be read.
std::optional<std::uint64_t> PeOptionalHeader(const std::uint8_t* file, std::size_t size) {
  std::uint32_t peOffset = 0;
  // The PE header's offset is kept at 0x3C of the DOS header, and the signature there must match
  // before any later field is read.
  if (!ReadLe(file, size, 0x3C, peOffset)) return std::nullopt;
  std::uint32_t signature = 0;
  if (!ReadLe(file, size, peOffset, signature) || signature != 0x00004550) return std::nullopt;
  // The file header is 20 bytes after the 4-byte signature, so the optional header begins 24 bytes
  // after it.
  return std::uint64_t{peOffset} + 24;
}

std::optional<std::size_t> PeImageEnd(const std::uint8_t* file, std::size_t size) {
  std::uint32_t peOffset = 0;
  if (!ReadLe(file, size, 0x3C, peOffset)) return std::nullopt;
  std::uint32_t signature = 0;
  if (!ReadLe(file, size, peOffset, signature) || signature != 0x00004550) return std::nullopt;
  std::uint16_t sectionCount = 0;
  std::uint16_t optionalHeaderSize = 0;
  // A file with no sections has no last section to measure, so it gives nothing.
  if (!ReadLe(file, size, std::uint64_t{peOffset} + 6, sectionCount) || sectionCount == 0) {
    return std::nullopt;
  }
  // The section table follows the 4-byte signature, the 20-byte file header and the
  // optional header, whose size the file header gives (224 for PE32, 240 for PE32+).
  if (!ReadLe(file, size, std::uint64_t{peOffset} + 20, optionalHeaderSize)) return std::nullopt;
  const std::uint64_t table = std::uint64_t{peOffset} + 24 + optionalHeaderSize;
  // Section entries are 40 bytes each. With a table at 0x178 and 5 sections, the last entry is at
  // 0x178 + 4 * 40 = 0x218; its raw-data size is 16 bytes in and its file pointer 20 bytes in.
  const std::uint64_t last = table + std::uint64_t{sectionCount - 1u} * 40;
  std::uint32_t rawSize = 0;
  std::uint32_t rawPointer = 0;
  if (!ReadLe(file, size, last + 16, rawSize) || !ReadLe(file, size, last + 20, rawPointer)) {
    return std::nullopt;
  }
  const std::uint64_t end = std::uint64_t{rawPointer} + rawSize;
  // Raw data reaching past the file means the headers do not describe this file.
  if (end > size) return std::nullopt;
  return static_cast<std::size_t>(end);
}

std::optional<std::size_t> ElfImageEnd(const std::uint8_t* file, std::size_t size) {
  // Byte 4 gives the class, 1 for 32-bit and 2 for 64-bit; any other class is refused.
  if (size < 6 || file[5] != 1) return std::nullopt;  // little-endian only
  const bool is64 = file[4] == 2;
  if (!is64 && file[4] != 1) return std::nullopt;
  std::uint64_t headerTable = 0;
  std::uint16_t entrySize = 0;
  std::uint16_t entryCount = 0;
  if (is64) {
    // The section-header table's offset, entry size and entry count sit at different header
    // offsets in the two classes.
    if (!ReadLe(file, size, 0x28, headerTable)) return std::nullopt;
    if (!ReadLe(file, size, 0x3A, entrySize) || !ReadLe(file, size, 0x3C, entryCount)) {
      return std::nullopt;
    }
  } else {
    std::uint32_t table32 = 0;
    if (!ReadLe(file, size, 0x20, table32)) return std::nullopt;
    headerTable = table32;
    if (!ReadLe(file, size, 0x2E, entrySize) || !ReadLe(file, size, 0x30, entryCount)) {
      return std::nullopt;
    }
  }
  // The minimum entry size keeps the type, offset and size fields read below inside each entry.
  if (entryCount == 0 || entrySize < (is64 ? 64u : 40u)) return std::nullopt;
  // The scan starts from the end of the section-header table itself, so the table counts even when
  // it follows every section.
  std::uint64_t end = headerTable + std::uint64_t{entrySize} * entryCount;
  if (headerTable > size || end > size) return std::nullopt;
  constexpr std::uint32_t kNoBits = 8;  // a section that occupies no file space (.bss)
  for (std::uint16_t i = 0; i < entryCount; ++i) {
    const std::uint64_t entry = headerTable + std::uint64_t{entrySize} * i;
    std::uint32_t type = 0;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    if (!ReadLe(file, size, entry + 4, type)) return std::nullopt;
    if (is64) {
      if (!ReadLe(file, size, entry + 0x18, offset) || !ReadLe(file, size, entry + 0x20, length)) {
        return std::nullopt;
      }
    } else {
      std::uint32_t offset32 = 0;
      std::uint32_t length32 = 0;
      if (!ReadLe(file, size, entry + 0x10, offset32) || !ReadLe(file, size, entry + 0x14, length32)) {
        return std::nullopt;
      }
      offset = offset32;
      length = length32;
    }
    if (type == kNoBits) continue;
    // Comparing the length against the room left, rather than adding first, keeps a huge length
    // from wrapping past the test.
    if (offset > size || length > size - offset) return std::nullopt;
    if (offset + length > end) end = offset + length;
  }
  return static_cast<std::size_t>(end);
}

}  // namespace

std::optional<CertificateTable> FindCertificateTable(const std::uint8_t* file, std::size_t size) {
  if (file == nullptr || size < 2 || file[0] != 'M' || file[1] != 'Z') return std::nullopt;
  const std::optional<std::uint64_t> optionalHeader = PeOptionalHeader(file, size);
  if (!optionalHeader) return std::nullopt;
  std::uint16_t optionalHeaderSize = 0;
  std::uint16_t magic = 0;
  // The optional header's size is the file-header field just before the optional header.
  if (!ReadLe(file, size, *optionalHeader - 4, optionalHeaderSize) ||
      !ReadLe(file, size, *optionalHeader, magic)) {
    return std::nullopt;
  }
  // The data directories follow the fixed part of the optional header: 96 bytes in PE32,
  // 112 in PE32+; the count of directories comes just before them.
  const std::uint64_t directories = magic == 0x20B ? 112 : magic == 0x10B ? 96 : 0;
  if (directories == 0) return std::nullopt;
  constexpr std::uint32_t kSecurityDirectory = 4;
  // The security directory is entry 4 of the 8-byte entries. In PE32 it lies 96 + 32 = 128 bytes
  // into the optional header, so the count must be at least 5 and the optional header at least 136
  // bytes long.
  const std::uint64_t entry = directories + kSecurityDirectory * 8;
  std::uint32_t count = 0;
  if (!ReadLe(file, size, *optionalHeader + directories - 4, count) || count <= kSecurityDirectory ||
      entry + 8 > optionalHeaderSize) {
    return std::nullopt;
  }
  CertificateTable table;
  if (!ReadLe(file, size, *optionalHeader + entry, table.offset) ||
      !ReadLe(file, size, *optionalHeader + entry + 4, table.size)) {
    return std::nullopt;
  }
  // When both fields are zero, the file carries no signature.
  if (table.offset == 0 && table.size == 0) return std::nullopt;
  return table;
}

std::optional<PackageBounds> FindPackageBounds(const std::uint8_t* file, std::size_t size) {
  const std::optional<std::size_t> imageEnd = FindImageEnd(file, size);
  if (!imageEnd) return std::nullopt;
  // Without a signature, the package runs to the end of the file.
  PackageBounds bounds{*imageEnd, size};
  if (const std::optional<CertificateTable> table = FindCertificateTable(file, size)) {
    // The signature's table is addressed by file offset and lies after everything it
    // signs. One that overlaps the image or runs past the file is damage.
    const std::uint64_t tableEnd = std::uint64_t{table->offset} + table->size;
    // For example, with image end 0x5000, file size 0x9000 and a table of 0x800 bytes at 0x8000,
    // the package is [0x5000, 0x8000).
    if (table->offset < *imageEnd || tableEnd > size) return std::nullopt;
    bounds.end = table->offset;
  }
  return bounds;
}

std::optional<std::size_t> FindImageEnd(const std::uint8_t* file, std::size_t size) {
  if (file == nullptr) return std::nullopt;
  if (size >= 2 && file[0] == 'M' && file[1] == 'Z') return PeImageEnd(file, size);
  if (size >= 4 && std::memcmp(file, "\x7f" "ELF", 4) == 0) return ElfImageEnd(file, size);
  return std::nullopt;
}

}  // namespace configuration
