/*
 * Checks a configuration that starts in launcher mode for settings that pack but misbehave for
 * players. An empty game header is an error. Link addresses that name local files, and html-area
 * addresses that are no page, are warnings. A product whose firstUrl selects another start mode is
 * not checked.
 */
#include "tools/pack/launcher_flow_check.h"

#include <string>

#include "app/start_mode.h"
#include "platform/text_reading.h"

namespace pack {
namespace {

// The schemes taken as pages: whatever IsWebAddress accepts, plus about: and file:, matched
// without regard to case.
bool IsPageAddress(const std::string& url) {
  return platform::IsWebAddress(url) || platform::StartsWithNoCase(url, "about:") ||
         platform::StartsWithNoCase(url, "file:");
}

}  // namespace

void CheckLauncherFlow(const configuration::LauncherConfig& config, bool forPlayers, Findings& findings) {
  if (app::SelectStartMode(config.Global().firstUrlBytes) != app::StartMode::launcher) return;
  if (config.GameHeader().empty()) {
    findings.Error(ConfigKey("global", "gameheader") +
                   ": empty, so every address starts the game: the launcher closes on its first page's own "
                   "first navigation (about:blank) and opens the game window on it; write the address prefix "
                   "your launcher page's start link uses, such as client://loadgame|");
  }
  const auto& links = config.Links();
  for (std::size_t i = 0; i < links.size(); ++i) {
    // A file address names a file on the player's own disk: the package carries no pages,
    // so the page shows only where a player happens to have that very file.
    if (platform::StartsWithNoCase(links[i].url, "file:")) {
      // Link numbers in messages are 1-based to match the [linkN] sections: index 0 is [link1].
      if (forPlayers) findings.Warning(ConfigKey("link" + std::to_string(i + 1), "url") + ": \"" + links[i].url +
                       "\" is a file on the player's own disk, not in the product: players who do not have that "
                       "file get an error page; serve the page from a web server (http:// or https://)");
      // A file link never reaches the html-area check below, whether or not forPlayers is set.
      continue;
    }
    // Only type 4 links (html areas) get the address check; links of every other type pass.
    if (links[i].type != 4 || IsPageAddress(links[i].url)) continue;
    findings.Warning(ConfigKey("link" + std::to_string(i + 1), "url") + ": \"" + links[i].url +
                     "\" is not a web address (http, https, file or about:); the html area would show no page");
  }
}

}  // namespace pack
