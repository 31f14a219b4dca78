#pragma once
// Checks of the skin pictures a product's configuration asks for.
#include <set>
#include <string>

#include "configuration/launcher_config.h"
#include "tools/pack/findings.h"
#include "tools/pack/product_files.h"

namespace pack {

// Checks that every picture the program will decode is present and decodable: the
// launcher's face, the game window's skin sheet and logo and, when the launcher is shown,
// the pictures of its buttons; and that the picture numbers of the frame pieces and game
// buttons name picture records (warning when a record reaches outside the skin sheet).
// `config` is null when the configuration could not be parsed: then only the fixed
// pictures are checked. Answers the names of the entries the program reads.
std::set<std::string> CheckPictures(const ProductFiles& files, const configuration::LauncherConfig* config,
                                    Findings& findings);

}  // namespace pack
