// HTTP GET of a short text through libcurl.
#include <curl/curl.h>

#include <mutex>

#include "platform/http_text.h"

namespace platform {
namespace {

struct Reception {
  std::string* body = nullptr;
  std::size_t maxBytes = 0;
  bool tooLong = false;
};

std::size_t Receive(char* data, std::size_t size, std::size_t count, void* context) {
  auto* reception = static_cast<Reception*>(context);
  const std::size_t bytes = size * count;
  if (reception->body->size() + bytes > reception->maxBytes) {
    reception->tooLong = true;
    return 0;  // ends the transfer
  }
  reception->body->append(data, bytes);
  return bytes;
}

}  // namespace

bool HttpGetText(const std::string& url, const std::string& userAgent, int limitSeconds, std::size_t maxBytes,
                 std::string& body) {
  static std::once_flag initialised;
  std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  body.clear();
  CURL* curl = curl_easy_init();
  if (curl == nullptr) return false;
  Reception reception{&body, maxBytes, false};
  curl_slist* headers = curl_slist_append(nullptr, "Cache-Control: no-cache");
  headers = curl_slist_append(headers, "Pragma: no-cache");
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, userAgent.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // The whole exchange, name lookup and connection included, within the limit.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(limitSeconds));
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Receive);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reception);
  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  const bool ok = code == CURLE_OK && !reception.tooLong && status >= 200 && status <= 299;
  if (!ok) body.clear();
  return ok;
}

}  // namespace platform
