#pragma once
// The game address a navigation of the launcher's first page asks for, if it asks for one:
// the address contains the game header; the header is cut off when the address starts
// with it (leaving what follows, possibly nothing), otherwise the whole address is kept.
#include <optional>
#include <string>

#include "browser/browser_events.h"
#include "browser/web_browser.h"

namespace launcher {

inline std::optional<std::string> GameAddressFrom(const std::string& url, const std::string& header) {
  const std::size_t at = url.find(header);
  if (at == std::string::npos) return std::nullopt;
  return at == 0 ? url.substr(header.size()) : url;
}

// The game address a navigation of the page area `area` hands over: only a navigation of
// its top document does; a frame's (an advertisement, a widget, any page a frame was led
// to) never starts the game, whatever its address holds.
inline std::optional<std::string> HandedOverGameAddress(const browser::CWebBrowser& area, browser::FrameHandle frame,
                                                        const std::string& url, const std::string& header) {
  if (!area.IsTopLevelFrame(frame)) return std::nullopt;
  return GameAddressFrom(url, header);
}

}  // namespace launcher
