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

class FileDownloaderTest : public testing::Test {
 protected:
  void SetUp() override {
    ::unsetenv("http_proxy");
    ::unsetenv("HTTP_PROXY");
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
  const std::string body("MZ\0\x90 binary\r\n\x1A tail", 19);
  LoopbackHttpServer server({{"/ok", LoopbackHttpServer::Answer(200, body)},
                             {"/empty", LoopbackHttpServer::Answer(200, "")},
                             {"/moved", "HTTP/1.1 302 Found\r\nLocation: /ok\r\nContent-Length: 0\r\n\r\n"}});
  for (const char* path : {"/ok", "/moved"}) {
    update::FileDownloader download(Url(server, path), Target());
    ASSERT_TRUE(download.Download()) << path;
    EXPECT_EQ(Read(Target()), body) << path;
  }
  update::FileDownloader empty(Url(server, "/empty"), Target());
  ASSERT_TRUE(empty.Download());
  EXPECT_TRUE(fs::exists(Target()));
  EXPECT_EQ(fs::file_size(Target()), 0u);

  const auto requests = server.Requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests[0].substr(0, requests[0].find("\r\n")), "GET /ok HTTP/1.1");
  EXPECT_NE(requests[0].find("Cache-Control: no-cache"), std::string::npos) << requests[0];
}

TEST_F(FileDownloaderTest, ASecondDownloadOfTheSameObjectAnswersAtOnce) {
  LoopbackHttpServer server({{"/ok", LoopbackHttpServer::Answer(200, "one")}});
  update::FileDownloader download(Url(server, "/ok"), Target());
  ASSERT_TRUE(download.Download());
  fs::remove(Target());
  EXPECT_TRUE(download.Download());
  EXPECT_FALSE(fs::exists(Target()));
  EXPECT_EQ(server.Requests().size(), 1u);
}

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

TEST_F(FileDownloaderTest, AFileThatCannotBeCreatedFails) {
  LoopbackHttpServer server({{"/ok", LoopbackHttpServer::Answer(200, "body")}});
  update::FileDownloader download(Url(server, "/ok"), (dir_ / "no-such-dir" / "file").string());
  EXPECT_FALSE(download.Download());
}

}  // namespace
