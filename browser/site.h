#pragma once
// Which site a web address belongs to: its scheme and its registrable domain (the name one
// level below its public suffix, by the public-suffix list), so that game.example.com and
// www.example.com are one site while a.github.io and b.github.io, or http and https, are
// not. IP addresses and "localhost" are taken whole; ports do not count.
#include <string>
#include <string_view>

namespace browser {

// "scheme://registrable-domain" for an address with a host (scheme and host in lower
// case); empty for one without (file:, about:, data:, text that is no address).
std::string SiteOf(std::string_view address);

// Whether both addresses have a site and it is the same.
bool SameSite(std::string_view first, std::string_view second);

}  // namespace browser
