#pragma once
// The [global] record counts that make the program refuse a configuration.
#include <string>

#include "configuration/launcher_config.h"

namespace pack {

// Why ParseConfig answers false for the loaded text, naming the key: no [global] section,
// linkCount missing or below 1, or a count above configuration::kMaxRecords. Empty when
// the counts are acceptable.
std::string RecordCountProblem(const configuration::LauncherConfig& config);

}  // namespace pack
