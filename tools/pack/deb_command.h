#pragma once
// launcher-pack deb: a Debian package of the Linux launcher packed with a product.
#include <iosfwd>

#include "tools/pack/pack_options.h"

namespace pack {

// Packs options.executable with options.configDir (the same checks as packing), then
// writes options.output as a Debian package: the packed program in /usr/lib/<package>/,
// the command /usr/bin/<package> that runs the player's own copy, a menu entry with the
// product's icon (config/icon.png, else the built-in one) in the hicolor theme, and the
// packages the program loads as dependencies. Answers an exit status.
int PackDebian(const PackOptions& options, std::ostream& err);

}  // namespace pack
