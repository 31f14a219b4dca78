#pragma once
// The whole check of a product before it is packed: the configuration as the program
// will parse it, and every picture it will decode.
#include "tools/pack/findings.h"
#include "tools/pack/product_files.h"

namespace pack {

// Errors are what would end the program's start or break one of its windows; warnings
// are what is legal but probably not meant.
Findings CheckProduct(const ProductFiles& files);

}  // namespace pack
