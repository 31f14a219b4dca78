// Downloads from a real HTTP server on loopback: what is kept, what is refused, and that a
// refused download leaves no file behind.
#include "update/file_downloader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/update/loopback_http_server.h"

namespace {

namespace fs = std::filesystem;
using test_support::LoopbackHttpServer;

// Each test works in a directory of its own under the temp directory, removed again in TearDown.
class FileDownloaderTest : public testing::Test {
 protected:
  // Clears both spellings of the proxy variable so that a proxy from the environment cannot stand
  // between the downloader and the loopback server.
  void SetUp() override {
    ::unsetenv("http_proxy");
    ::unsetenv("HTTP_PROXY");
    // The process id keeps test processes running at the same time out of each other's
    // directories.
    dir_ = fs::temp_directory_path() / ("downloader-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Target() const { return (dir_ / "42file").string(); }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string Url(const LoopbackHttpServer& server, const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(server.Port()) + path;
  }

  fs::path dir_;
};

TEST_F(FileDownloaderTest, KeepsTheBodyOfASuccessfulAnswer) {
  // The explicit length 19 keeps the embedded NUL; with CR LF and 0x1A it checks that binary bytes
  // arrive unchanged.
  const std::string body("MZ\0\x90 binary\r\n\x1A tail", 19);
  LoopbackHttpServer server({{"/ok", LoopbackHttpServer::Answer(200, body)},
                             {"/empty", LoopbackHttpServer::Answer(200, "")},
                             {"/moved", "HTTP/1.1 302 Found\r\nLocation: /ok\r\nContent-Length: 0\r\n\r\n"}});
  // /moved answers 302 to /ok, so the redirect must be followed and the same body saved.
  for (const char* path : {"/ok", "/moved"}) {
    update::FileDownloader download(Url(server, path), Target());
    ASSERT_TRUE(download.Download()) << path;
    EXPECT_EQ(Read(Target()), body) << path;
  }
  update::FileDownloader empty(Url(server, "/empty"), Target());
  ASSERT_TRUE(empty.Download());
  // An empty successful body still leaves a file, of size zero.
  EXPECT_TRUE(fs::exists(Target()));
  EXPECT_EQ(fs::file_size(Target()), 0u);

  const auto requests = server.Requests();
  ASSERT_FALSE(requests.empty());
  // The first request recorded is the one for /ok; its request line and a no-cache header are
  // checked.
  EXPECT_EQ(requests[0].substr(0, requests[0].find("\r\n")), "GET /ok HTTP/1.1");
  EXPECT_NE(requests[0].find("Cache-Control: no-cache"), std::string::npos) << requests[0];
}

// A second Download of the same object reports success without asking the server again or writing
// the file anew, so the removed file stays gone and the server counts one request.
TEST_F(FileDownloaderTest, ASecondDownloadOfTheSameObjectAnswersAtOnce) {
  LoopbackHttpServer server({{"/ok", LoopbackHttpServer::Answer(200, "one")}});
  update::FileDownloader download(Url(server, "/ok"), Target());
  ASSERT_TRUE(download.Download());
  fs::remove(Target());
  EXPECT_TRUE(download.Download());
  EXPECT_FALSE(fs::exists(Target()));
  EXPECT_EQ(server.Requests().size(), 1u);
}

// Each case first writes "stale" to the target. A failed download must remove it, except for the
// empty address, which fails before touching the file.
TEST_F(FileDownloaderTest, FailuresLeaveNoFileBehind) {
  LoopbackHttpServer server({
      {"/missing", LoopbackHttpServer::Answer(404, "not here")},
      {"/error", LoopbackHttpServer::Answer(500, "broken")},
      {"/not-modified", "HTTP/1.1 304 Not Modified\r\nConnection: close\r\n\r\n"},
      {"/short", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nonly ten b"},
      {"/garbage", "this is not HTTP at all\r\n\r\n"},
  });
  // A port nobody listens on: bound, then released.
  int unused = 0;
  {
    LoopbackHttpServer closed({});
    unused = closed.Port();
  }
  // Covers status 404 and 500, a 304, a body shorter than announced, an answer that is not HTTP, a
  // refused connection, and no address.
  const std::string cases[] = {Url(server, "/missing"),
                               Url(server, "/error"),
                               Url(server, "/not-modified"),
                               Url(server, "/short"),
                               Url(server, "/garbage"),
                               "http://127.0.0.1:" + std::to_string(unused) + "/v.txt",
                               ""};
  for (const std::string& url : cases) {
    std::ofstream(Target()) << "stale";
    update::FileDownloader download(url, Target());
    EXPECT_FALSE(download.Download()) << url;
    if (url.empty()) {
      EXPECT_EQ(Read(Target()), "stale");
    } else {
      EXPECT_FALSE(fs::exists(Target())) << url;
    }
  }
}

// Under kVersionFileLimits a body of exactly 64 KiB is kept, so the limit is inclusive; 70 KiB is
// refused whether its length is announced or only found while reading.
TEST_F(FileDownloaderTest, BodiesLargerThanTheLimitAreRefused) {
  const std::string big(70 * 1024, 'v');
  LoopbackHttpServer server({
      {"/announced", LoopbackHttpServer::Answer(200, big)},
      // No length announced: the body runs until the connection closes.
      {"/unannounced", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + big},
      {"/at-limit", LoopbackHttpServer::Answer(200, big.substr(0, 64 * 1024))},
  });
  for (const char* path : {"/announced", "/unannounced"}) {
    update::FileDownloader download(Url(server, path), Target(), update::kVersionFileLimits);
    EXPECT_FALSE(download.Download()) << path;
    EXPECT_EQ(download.Failure(), "larger than 64 KiB") << path;
    EXPECT_FALSE(fs::exists(Target())) << path;
  }
  update::FileDownloader atLimit(Url(server, "/at-limit"), Target(), update::kVersionFileLimits);
  EXPECT_TRUE(atLimit.Download());
  EXPECT_EQ(fs::file_size(Target()), 64u * 1024);
}

TEST_F(FileDownloaderTest, ADownloadNotCompleteByItsDeadlineFails) {
  // A server that takes the connection and sends nothing: the stall timer alone would
  // wait 30 s; the deadline ends it first.
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  // Port 0 in the zeroed address lets the system pick a free port, which getsockname reads back.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  // The connection is queued by listen but never accepted, so no byte is ever sent back.
  ASSERT_EQ(::listen(listener, 1), 0);
  socklen_t length = sizeof(address);
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/v.txt";
  // Limits of at most 1024 bytes and a 2-second deadline; the failure text names those seconds.
  update::FileDownloader download(url, Target(), platform::HttpDownloadLimits{1024, 2});
  EXPECT_FALSE(download.Download());
  EXPECT_EQ(download.Failure(), "the server did not deliver it in time (2 s)");
  EXPECT_FALSE(fs::exists(Target()));
  ::close(listener);
}

// Failure() gives the text meant for the log: the status, the address tried, a short answer, or no
// server configured.
TEST_F(FileDownloaderTest, FailuresAreNamedForTheLog) {
  LoopbackHttpServer server({{"/missing", LoopbackHttpServer::Answer(404, "not here")},
                             {"/short", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nten"}});
  // A port nobody listens on: bound, then released.
  int unused = 0;
  {
    LoopbackHttpServer closed({});
    unused = closed.Port();
  }
  const std::string refused = "http://127.0.0.1:" + std::to_string(unused) + "/v.txt";
  const struct {
    std::string url;
    std::string failure;
  } cases[] = {
      {Url(server, "/missing"), "the server answered status 404"},
      // The address tried is named, so a slip in server or port shows in the log.
      {refused, "no connection to the server, or it broke off (" + refused + ")"},
      {Url(server, "/short"), "the answer ended before its announced length"},
      {"", "no update server is configured"},
  };
  for (const auto& c : cases) {
    update::FileDownloader download(c.url, Target());
    EXPECT_FALSE(download.Download());
    EXPECT_EQ(download.Failure(), c.failure) << c.url;
  }
}

// The target's parent directory does not exist, so the file cannot be created and the download
// fails.
TEST_F(FileDownloaderTest, AFileThatCannotBeCreatedFails) {
  LoopbackHttpServer server({{"/ok", LoopbackHttpServer::Answer(200, "body")}});
  update::FileDownloader download(Url(server, "/ok"), (dir_ / "no-such-dir" / "file").string());
  EXPECT_FALSE(download.Download());
}

}  // namespace
