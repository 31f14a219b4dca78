#pragma once
// launcher-pack run CONFIG_DIR [PROGRAM]: check and pack the product into a temporary copy
// of the program, start it, wait for it and remove the copy, so that an operator sees a
// change in one command.
#include <iosfwd>
#include <string>

namespace pack {

// `program` empty: the Linux launcher beside launcher-pack (installed side by side, or in
// the build tree). Answers the program's exit status, or launcher-pack's own when the
// product is refused or nothing could be started.
int RunProduct(const std::string& configDir, const std::string& program, std::ostream& err);

}  // namespace pack
