#pragma once
// launcher-pack EXECUTABLE CONFIG_DIR: check the product, then append it as the package.
#include <iosfwd>

#include "tools/pack/pack_options.h"

namespace pack {

// Checks the product in `options.configDir` and, when nothing refuses it, writes the
// executable with the new package; answers the exit status. Messages go to `err`.
int PackProduct(const PackOptions& options, std::ostream& err);

}  // namespace pack
