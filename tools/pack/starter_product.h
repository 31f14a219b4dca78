#pragma once
// launcher-pack new DIR: a complete English starter product an operator edits from, which
// packs and runs as it is: DIR/config (cg.txt with a comment on each key, the launcher's
// face and buttons, the game window's skin sheet and logo) and DIR/pages (a launcher page
// whose link starts the game, and a game page that talks to the client).
#include <iosfwd>
#include <string>

namespace pack {

// Writes the product into `directory`, which must not exist or be empty; answers the exit
// status. The pages are addressed as file: URLs under the directory's absolute path.
int WriteStarterProduct(const std::string& directory, std::ostream& out, std::ostream& err);

// The starter's cg.txt for pages under `pagesUrl` ("file:///home/op/mygame/pages").
std::string StarterConfigText(const std::string& pagesUrl);

}  // namespace pack
