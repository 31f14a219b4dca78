#pragma once
// The Debian packages a Linux launcher build needs, from the libraries it loads.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pack {

struct DebRelations {
  std::string depends;     // the Depends field's value
  std::string recommends;  // the Recommends field's value
};

// Maps every library the program loads (by SONAME) to the package that ships it, adds the
// CJK font the pages and skins need, and recommends the StatusNotifier library the tray
// falls back to (loaded at run time, so not among `libraries`). False, with the reason in
// `error`, for a library no known package ships: a dependency left out would make a
// package that installs but does not start.
bool DebRelationsFor(const std::vector<std::string>& libraries, DebRelations& relations, std::string& error);

// The libraries the program opens at run time rather than through its dynamic section
// (the web engine, so that a missing one gets a message instead of a loader error): those
// of a known list whose names the file holds as text.
std::vector<std::string> LibrariesOpenedAtRunTime(std::span<const std::uint8_t> file);

}  // namespace pack
