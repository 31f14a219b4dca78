#pragma once
// The packing steps that only a Windows executable takes: the product's name, version and
// icon in its resources, and its checksum over the finished file.
#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "tools/pack/product_files.h"

namespace pack {

// Writes the product's identity (title and version from config/cg.txt, config/icon.png)
// into the resources of `image`, a PE image with nothing after it, packed under the file
// name of `outputPath`. A PE file without resources is left as it is (with a warning on
// `err` when the product has an icon). False, with the reason in `error`, when the
// resource section cannot be rebuilt. Other files are left alone.
bool WriteWindowsIdentity(std::vector<std::uint8_t>& image, const ProductFiles& files, const std::string& outputPath,
                          std::ostream& err, std::string& error);

// Sets the checksum field of a PE image for the file made of `image` followed by
// `appended`. Other files are left alone.
void SetPeChecksum(std::vector<std::uint8_t>& image, std::span<const std::uint8_t> appended);

}  // namespace pack
