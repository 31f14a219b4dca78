#pragma once
// Warnings about the launcher's start flow: what packs but would not work as the operator
// expects once a player starts the program.
#include "configuration/launcher_config.h"
#include "tools/pack/findings.h"

namespace pack {

// An empty game header in the launcher flow (the launcher would close on its own first
// navigation), html areas whose address is no web page (http, https or about:), and,
// `forPlayers`, link addresses of files on the player's own disk.
void CheckLauncherFlow(const configuration::LauncherConfig& config, bool forPlayers, Findings& findings);

}  // namespace pack
