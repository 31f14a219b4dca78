#pragma once
// The client's identity as the game page asks for it: the first network adapter's hardware
// address, the public address an outside lookup page sees, and the product's origin text.
#include <string>
#include <string_view>

#include "platform/network_adapter.h"

namespace game {

// The public address when it cannot be looked up.
inline constexpr const char* kFallbackAddress = "127.0.0.1";
// The whole lookup, connection and answer, is bounded by this.
constexpr int kLookupSeconds = 5;
// The longest lookup answer read.
constexpr std::size_t kLookupAnswerBytes = 64 * 1024;

// Lowercase two-digit hexadecimal bytes joined by "-": "00-1a-2b-3c-4d-5e".
std::string MacText(const platform::HardwareAddress& address);

// The text between the first "[" and the first "]" of the first line that holds both (an
// empty text when that "]" stands before the "["). Lines end at line feeds. 0 found, -2 no
// line qualified.
int FindBracketedText(std::string_view page, std::string& text);

// Fetches the lookup page at `url` and finds the address in it: 0 found, -1 the page could
// not be fetched (within kLookupSeconds), -2 no bracketed text in it. Blocks its caller.
int FetchPublicAddress(const std::string& url, std::string& text);

// "mac,address,from".
std::string IdentityText(std::string_view mac, std::string_view address, std::string_view from);

}  // namespace game
