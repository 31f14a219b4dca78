// Runs one bounded request of the platform layer and prints how it ended, for tests that
// drive it against a loopback server (natively, or under Wine for the WinINet backend):
//   fetch_probe file URL PATH SECONDS   the update's download of URL into PATH (1 MiB at
//                                       most) with a deadline of SECONDS; prints "ok" or
//                                       the failure as the product's log words it
//   fetch_probe text URL SECONDS        the address lookup's request, limited to SECONDS;
//                                       prints "ok" and the text, or "failed"
// and then "took N ms", the time the request took. The exit status is 0 whenever the
// request ran, 2 on wrong arguments.
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/http_download.h"
#include "platform/http_text.h"
#include "update/file_downloader.h"

int main(int argc, char** argv) {
  const std::string kind = argc > 1 ? argv[1] : "";
  const auto start = std::chrono::steady_clock::now();
  std::string said;
  if (kind == "file" && argc == 5) {
    update::FileDownloader download(argv[2], argv[3], platform::HttpDownloadLimits{1024 * 1024, std::stoi(argv[4])});
    said = download.Download() ? "ok" : download.Failure();
  } else if (kind == "text" && argc == 4) {
    std::string body;
    said = platform::HttpGetText(argv[2], "fetch_probe", std::stoi(argv[3]), 64 * 1024, body) ? "ok " + body : "failed";
  } else {
    std::fprintf(stderr, "usage: fetch_probe file URL PATH SECONDS | text URL SECONDS\n");
    return 2;
  }
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  std::printf("%s\ntook %lld ms\n", said.c_str(), static_cast<long long>(took.count()));
  return 0;
}
