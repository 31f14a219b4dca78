/*
 * Checks the [global] counts of a loaded configuration in a fixed order and returns the first
 * problem as a message, or an empty string when there is none. A missing section is reported
 * before linkCount, and a linkCount below 1 before any count above configuration::kMaxRecords.
 */
#include "tools/pack/record_counts.h"

#include "configuration/config_values.h"
#include "configuration/input_limits.h"
#include "tools/pack/findings.h"

namespace pack {

std::string RecordCountProblem(const configuration::LauncherConfig& config) {
  const CSimpleIniA& document = config.Document();
  if (document.GetSection("global") == nullptr) {
    return "config/cg.txt: there is no [global] section, so linkCount reads as 0 and the program ends at start";
  }
  const char* links = document.GetValue("global", "linkCount", nullptr);
  // The number ReadNumber derives from the text decides. A present value that reads below 1 is
  // quoted back exactly as written.
  if (links == nullptr || configuration::ReadNumber(links) < 1) {
    return ConfigKey("global", "linkCount") + ": " + (links ? "\"" + std::string(links) + "\"" : "missing") +
           "; it must be at least 1, or the program ends at start";
  }
  for (const char* key : {"linkCount", "menuCount", "picCount", "gameButtonCount"}) {
    const char* value = document.GetValue("global", key, nullptr);
    // Missing keys pass here. Only the first present value above the limit, in this list's order,
    // is reported.
    if (value != nullptr && configuration::ReadNumber(value) > configuration::kMaxRecords) {
      return ConfigKey("global", key) + ": \"" + value + "\"; a product may have at most " +
             std::to_string(configuration::kMaxRecords) +
             " records of a kind (each is a window or a picture), or the program ends at start";
    }
  }
  return {};
}

}  // namespace pack
