// HTTP GET of a short text through libcurl.
#include "platform/http_text.h"
#include "platform/posix/curl_get.h"

namespace platform {
namespace {

// Where Receive appends the body, the body's cap, and whether the cap ended the transfer.
struct Reception {
  std::string* body = nullptr;
  std::size_t maxBytes = 0;
  bool tooLong = false;
};

std::size_t Receive(char* data, std::size_t size, std::size_t count, void* context) {
  auto* reception = static_cast<Reception*>(context);
  const std::size_t bytes = size * count;
  // With a cap of 1024 and 1000 bytes held, a 30-byte chunk sets tooLong even though part of it
  // would fit: the text comes whole or not at all.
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
  body.clear();
  CURL* curl = posix::NewCurlHandle();
  if (curl == nullptr) return false;
  Reception reception{&body, maxBytes, false};
  curl_slist* headers = posix::SetUpGet(curl, url, userAgent);
  // The whole exchange, name lookup and connection included, within the limit.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(limitSeconds));
  // Makes statuses of 400 and above end the transfer as an error, so no error page reaches the
  // body.
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Receive);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reception);
  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  // The status is checked too, because answers outside 2xx but below 400, such as a 3xx with
  // nowhere to go, pass FAILONERROR.
  const bool ok = code == CURLE_OK && !reception.tooLong && status >= 200 && status <= 299;
  // Failure leaves the body empty, even after a partial read.
  if (!ok) body.clear();
  return ok;
}

}  // namespace platform
