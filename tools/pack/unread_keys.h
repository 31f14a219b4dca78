#pragma once
// Warnings about what config/cg.txt says but the program never reads.
#include "configuration/launcher_config.h"
#include "tools/pack/findings.h"

namespace pack {

// After a successful parse: keys and sections of the document the parse never asked for
// (with the likely intended key for a misspelt one), record sections numbered beyond
// their count, and record sections within their count that do not exist.
void CheckUnreadKeys(const configuration::LauncherConfig& config, Findings& findings);

}  // namespace pack
