/*
 * Writes each failed page load to the product log, with the address cut before its query and
 * fragment.
 */
#include "browser/load_failure.h"

#include "platform/product_log.h"

namespace browser {

std::string AddressForLog(std::string_view address) {
  return std::string(address.substr(0, address.find_first_of("?#")));
}

void LogPageLoadFailure(std::string_view address, std::string_view why) {
  platform::LogEvent("page failed to load", AddressForLog(address) + ": " + std::string(why));
}

}  // namespace browser
