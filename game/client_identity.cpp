/*
 * Builds the parts of the client identity: hex text for a hardware address, and the address inside
 * a bracketed line of a fetched lookup page, then joins them with the origin text, separated by
 * commas. The fetch passes the page to the bracket search and returns that search's code.
 */
#include "game/client_identity.h"

#include <cstdio>

#include "platform/http_text.h"
#include "platform/startup_services.h"

namespace game {

std::string MacText(const platform::HardwareAddress& address) {
  std::string text;
  for (std::size_t i = 0; i < address.size(); ++i) {
    char byte[4];
    // Four bytes hold the two hex digits and the terminating zero.
    std::snprintf(byte, sizeof(byte), "%02x", address[i]);
    if (i > 0) text += '-';
    text += byte;
  }
  return text;
}

int FindBracketedText(std::string_view page, std::string& text) {
  while (!page.empty()) {
    const std::size_t end = page.find('\n');
    const std::string_view line = page.substr(0, end);
    // A last line without a line feed is still searched, and the page becomes empty so that the
    // loop ends.
    page = end == std::string_view::npos ? std::string_view() : page.substr(end + 1);
    const std::size_t open = line.find('[');
    const std::size_t close = line.find(']');
    if (open == std::string_view::npos || close == std::string_view::npos) continue;
    text = close > open ? std::string(line.substr(open + 1, close - open - 1)) : std::string();
    return 0;
  }
  return -2;
}

int FetchPublicAddress(const std::string& url, std::string& text) {
  std::string page;
  if (!platform::HttpGetText(url, platform::ApplicationTitle(), kLookupSeconds, kLookupAnswerBytes, page)) return -1;
  return FindBracketedText(page, text);
}

std::string IdentityText(std::string_view mac, std::string_view address, std::string_view from) {
  std::string text;
  text.append(mac).append(",").append(address).append(",").append(from);
  return text;
}

}  // namespace game
