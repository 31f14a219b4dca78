#pragma once
// The parsed configuration as JSON text, for operators to inspect a product.
#include <string>

#include "configuration/launcher_config.h"

namespace pack {

// Every parsed value: [global] settings, gameheader, edge images and the record lists,
// field names as the configuration keys, texts in UTF-8 as the program holds them.
std::string ConfigToJson(const configuration::LauncherConfig& config);

}  // namespace pack
