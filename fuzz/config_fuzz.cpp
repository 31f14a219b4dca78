// Arbitrary configuration text: loading and parsing must never crash, whatever the counts,
// widths and bytes.
#include <cstddef>
#include <cstdint>

#include "configuration/launcher_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  configuration::LauncherConfig config;
  if (!config.LoadConfigData(reinterpret_cast<const char*>(data), size)) return 0;
  // Huge record counts are legal and only slow (every missing record is made of defaults).
  for (const char* count : {"linkCount", "menuCount", "picCount", "gameButtonCount"}) {
    if (config.GetInt("global", count, 0) > 1000) return 0;
  }
  config.ParseConfig();
  return 0;
}
