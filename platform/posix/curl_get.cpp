/*
 * Shared GET setup for libcurl transfers. NewCurlHandle initialises the library once per process
 * before it makes each handle. SetUpGet applies the common options and returns the header list.
 * That list must outlive curl_easy_perform, because libcurl reads it during the transfer.
 */
#include "platform/posix/curl_get.h"

#include <cctype>
#include <mutex>

namespace platform::posix {
namespace {

bool IsHttps(const std::string& url) {
  constexpr std::string_view kPrefix = "https://";
  if (url.size() < kPrefix.size()) return false;
  for (std::size_t i = 0; i < kPrefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(url[i])) != kPrefix[i]) return false;
  }
  return true;
}

}  // namespace

CURL* NewCurlHandle() {
  static std::once_flag initialised;
  std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  return curl_easy_init();
}

curl_slist* SetUpGet(CURL* curl, const std::string& url, const std::string& userAgent) {
  curl_slist* headers = curl_slist_append(nullptr, "Cache-Control: no-cache");
  headers = curl_slist_append(headers, "Pragma: no-cache");
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, userAgent.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  // What began over TLS stays on TLS: a redirect to plain http would undo its checks.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, IsHttps(url) ? "https" : "http,https");
  // Keeps libcurl from using signals for its timeouts, so no signal reaches the process on its
  // account.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  return headers;
}

}  // namespace platform::posix
