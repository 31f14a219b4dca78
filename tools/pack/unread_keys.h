#pragma once
// Warnings about what config/cg.txt says but the program never reads.
#include "configuration/launcher_config.h"
#include "tools/pack/findings.h"
#include "tools/pack/parse_notes.h"

namespace pack {

// After a successful parse: keys and sections of the document the parse never asked for
// (with the likely intended key for a misspelt one), record sections numbered beyond
// their count, and record sections within their count that do not exist. `notes` tell the keys the parse asked for.
void CheckUnreadKeys(const configuration::LauncherConfig& config, const ParseNotes& notes, Findings& findings);

}  // namespace pack
