#pragma once
// The game address a navigation of the launcher's first page asks for, if it asks for one:
// the address contains the game header; the header is cut off when the address starts
// with it (leaving what follows, possibly nothing), otherwise the whole address is kept.
#include <optional>
#include <string>

namespace launcher {

inline std::optional<std::string> GameAddressFrom(const std::string& url, const std::string& header) {
  const std::size_t at = url.find(header);
  if (at == std::string::npos) return std::nullopt;
  return at == 0 ? url.substr(header.size()) : url;
}

}  // namespace launcher
