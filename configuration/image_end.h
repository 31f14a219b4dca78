#pragma once
// Where an executable image ends inside its file: the configuration package starts there.
#include <cstddef>
#include <cstdint>
#include <optional>

namespace configuration {

// End offset of the executable image held in `file`:
// - Windows PE: end of the raw data of the last entry in the section table;
// - Linux ELF: end of the last section's file data or of the section-header table,
//   whichever is later.
// Answers nothing when the headers are not those of an executable or point outside the file,
// so that a damaged file is treated as carrying no package.
std::optional<std::size_t> FindImageEnd(const std::uint8_t* file, std::size_t size);

// A Windows PE file's certificate table (its code signature): file offset and size, as
// the security data directory gives them.
struct CertificateTable {
  std::uint32_t offset = 0;
  std::uint32_t size = 0;
};

// The certificate table of a PE file; nothing for a file without one (an empty
// directory entry) or that is not a PE file.
std::optional<CertificateTable> FindCertificateTable(const std::uint8_t* file, std::size_t size);

// Where the configuration package lies: [begin, end) of the file.
struct PackageBounds {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// The package runs from the end of the image (FindImageEnd) to the start of a PE file's
// certificate table when the file is signed, else to the end of the file. The bytes of
// the signature are never read as part of the package: they are not covered by it, so
// anything placed there could otherwise stand in for the signed package. Answers nothing
// for a damaged file, also one whose certificate table overlaps the image or runs past
// the end of the file.
std::optional<PackageBounds> FindPackageBounds(const std::uint8_t* file, std::size_t size);

}  // namespace configuration
