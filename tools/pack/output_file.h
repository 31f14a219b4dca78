#pragma once
// A file replaced atomically: written under a temporary name next to it, then renamed over
// it, so that readers see the old file or the whole new one, never a part.
#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>

namespace pack {

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Removes the temporary file unless Commit succeeded.
  ~OutputFile();

  // Creates the temporary file in the directory of `target`, with the permission bits
  // `mode`. False, with the reason in `error`, when it cannot be created.
  bool Create(const std::string& target, mode_t mode, std::string& error);
  bool Write(std::span<const std::uint8_t> bytes, std::string& error);
  // Flushes and closes the temporary file; it can then be read back under TemporaryPath.
  bool Close(std::string& error);
  // Renames the closed temporary file over the target.
  bool Commit(std::string& error);

  const std::string& TemporaryPath() const { return temporary_; }

 private:
  std::string target_;
  std::string temporary_;
  int descriptor_ = -1;
  bool committed_ = false;
};

}  // namespace pack
