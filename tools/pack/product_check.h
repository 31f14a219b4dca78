#pragma once
// The whole check of a product before it is packed: the configuration as the program
// will parse it, and every picture it will decode.
#include <string>

#include "configuration/launcher_config.h"
#include "tools/pack/findings.h"
#include "tools/pack/product_files.h"

namespace pack {

// Errors are what would end the program's start or break one of its windows; warnings
// are what is legal but probably not meant.
Findings CheckProduct(const ProductFiles& files);

// Why ParseConfig answers false for the loaded text, naming the key: no [global] section,
// linkCount missing or below 1, or a count above configuration::kMaxRecords. Empty when
// the counts are acceptable.
std::string RecordCountProblem(const configuration::LauncherConfig& config);

}  // namespace pack
