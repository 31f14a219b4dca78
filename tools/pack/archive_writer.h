#pragma once
// The configuration package as a ZIP archive built in memory, its offsets counting from its
// own first byte, ready to be appended to an executable unchanged.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/pack/product_files.h"

namespace pack {

// Deflates every entry into a new archive. False, with the reason in `error`, when the
// archive cannot be written.
bool BuildArchive(const ProductFiles& files, std::vector<std::uint8_t>& archive, std::string& error);

}  // namespace pack
