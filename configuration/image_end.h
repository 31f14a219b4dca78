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

}  // namespace configuration
