#pragma once
// One HTTP download of an address into a local file.
#include <string>

namespace update {

class FileDownloader {
 public:
  FileDownloader(std::string url, std::string localPath) : url_(std::move(url)), localPath_(std::move(localPath)) {}

  // Fetches the address into the local file. Fails on an empty address, a connection
  // that cannot be made or breaks off (bounded time-outs), an unreadable status or one
  // outside 200 ... 299, a local file that cannot be created or written, and a body
  // shorter than announced; a failure leaves no local file behind. Once it has
  // succeeded, later calls answer true at once.
  bool Download();

 private:
  std::string url_;
  std::string localPath_;
  bool done_ = false;
};

}  // namespace update
