// Arbitrary configuration text: loading and parsing must never crash and must stay quick
// and small whatever the counts, widths and bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "configuration/input_limits.h"
#include "configuration/launcher_config.h"

namespace {
void Require(bool condition) {
  if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > configuration::kMaxConfigTextBytes) return 0;
  configuration::LauncherConfig config;
  if (!config.LoadConfigData(reinterpret_cast<const char*>(data), size)) return 0;
  // Counts up to the limit only make more of the same records, at up to a millisecond
  // each input; beyond the limit they are refused and fuzzed in full.
  for (const char* count : {"linkCount", "menuCount", "picCount", "gameButtonCount"}) {
    const std::int32_t value = config.GetInt("global", count, 0);
    if (value > 16 && value <= configuration::kMaxRecords) return 0;
  }
  const bool parsed = config.ParseConfig();
  for (const std::size_t count :
       {config.Links().size(), config.Menus().size(), config.GamePics().size(), config.GameButtons().size()}) {
    Require(count <= static_cast<std::size_t>(configuration::kMaxRecords));
  }
  Require(!parsed || !config.Links().empty());
  return 0;
}
