#include "tools/pack/launcher_flow_check.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "app/start_mode.h"

namespace pack {
namespace {

bool StartsWithNoCase(const std::string& text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

bool IsPageAddress(const std::string& url) {
  return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://") || StartsWithNoCase(url, "about:");
}

}  // namespace

void CheckLauncherFlow(const configuration::LauncherConfig& config, Findings& findings) {
  if (app::SelectStartMode(config.Global().firstUrlBytes) != app::StartMode::launcher) return;
  if (config.GameHeader().empty()) {
    findings.Warning(ConfigKey("global", "gameheader") +
                     ": empty, so every address starts the game: the launcher closes on its first page's own "
                     "first navigation (about:blank) and opens the game window on it");
  }
  const auto& links = config.Links();
  for (std::size_t i = 0; i < links.size(); ++i) {
    if (links[i].type != 4 || IsPageAddress(links[i].url)) continue;
    findings.Warning(ConfigKey("link" + std::to_string(i + 1), "url") + ": \"" + links[i].url +
                     "\" is not a web address (http, https or about:); the html area would show no page");
  }
}

}  // namespace pack
