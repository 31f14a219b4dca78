#pragma once
// Whether an executable is this launcher program: its image carries the program's mark.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pack {

// The mark the program carries whole in its image, put together at run time so that this
// tool never carries it whole and is never taken for the program.
std::string ProgramMark();

// True when the mark lies within the first `imageEnd` bytes: the image, not a package or
// signature appended after it.
bool CarriesProgramMark(const std::vector<std::uint8_t>& bytes, std::size_t imageEnd);

}  // namespace pack
