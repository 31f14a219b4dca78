#pragma once
// A page that did not load, written to the product's log so an operator can see why a
// player's launcher or game window stayed empty.
#include <string>
#include <string_view>

namespace browser {

// The address as the log shows it: without its query and fragment, which may carry a
// player's session or login.
std::string AddressForLog(std::string_view address);

// Logs "page failed to load: <address>: <why>".
void LogPageLoadFailure(std::string_view address, std::string_view why);

}  // namespace browser
