#pragma once
// launcher-pack --print: the configuration of a packed executable or a config directory.
#include <iosfwd>
#include <string>

namespace pack {

// Writes the configuration parsed from `source` as JSON to `out`; answers the exit status.
int PrintConfiguration(const std::string& source, std::ostream& out, std::ostream& err);

}  // namespace pack
