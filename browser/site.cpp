#include "browser/site.h"

#include <arpa/inet.h>
#include <libpsl.h>

namespace browser {
namespace {

// The newer of the library's built-in list and the system's copy, loaded once for the run.
const psl_ctx_t* SuffixList() {
  static const psl_ctx_t* const list = [] {
    const psl_ctx_t* loaded = psl_latest(nullptr);
    return loaded != nullptr ? loaded : psl_builtin();
  }();
  return list;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsSchemeCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// The host of an address with an authority ("scheme://[user@]host[:port]/..."), in lower
// case; `scheme` gets the scheme. False when there is none.
bool SplitHost(std::string_view address, std::string& scheme, std::string& host) {
  const std::size_t colon = address.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  scheme.clear();
  for (char c : address.substr(0, colon)) scheme += Lower(c);
  if (scheme.front() < 'a' || scheme.front() > 'z') return false;
  for (char c : scheme) {
    if (!IsSchemeCharacter(c)) return false;
  }
  std::string_view rest = address.substr(colon + 1);
  if (rest.substr(0, 2) != "//") return false;
  rest.remove_prefix(2);
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#\\"));
  const std::size_t at = authority.rfind('@');
  if (at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view name;
  if (!authority.empty() && authority.front() == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return false;
    name = authority.substr(0, close + 1);
  } else {
    name = authority.substr(0, authority.find(':'));
  }
  if (name.empty()) return false;
  host.clear();
  for (char c : name) host += Lower(c);
  return true;
}

// Hosts that are compared whole: addresses and the machine itself.
bool TakenWhole(const std::string& host) {
  if (host.front() == '[' || host == "localhost") return true;
  in_addr ipv4{};
  return inet_pton(AF_INET, host.c_str(), &ipv4) == 1;
}

}  // namespace

std::string SiteOf(std::string_view address) {
  std::string scheme;
  std::string host;
  if (!SplitHost(address, scheme, host)) return {};
  std::string domain = host;
  if (!TakenWhole(host) && SuffixList() != nullptr) {
    // None when the host is itself a public suffix: then it stands for itself.
    if (const char* registrable = psl_registrable_domain(SuffixList(), host.c_str())) domain = registrable;
  }
  return scheme + "://" + domain;
}

bool SameSite(std::string_view first, std::string_view second) {
  const std::string site = SiteOf(first);
  return !site.empty() && site == SiteOf(second);
}

}  // namespace browser
