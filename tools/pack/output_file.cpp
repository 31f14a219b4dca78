/*
 * Writes a file by way of a temporary sibling in the target's directory. Create makes it with
 * mkstemp and sets its mode, Write appends, Close flushes to disk and closes, and Commit renames
 * it over the target, in that order. If the object is destroyed before Commit succeeds, the
 * temporary is removed, so an unfinished write never replaces the target.
 */
#include "tools/pack/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace pack {
namespace {
// Reads errno, so it must be called straight after the call that failed.
std::string Reason(const std::string& path, const char* doing) {
  return path + ": cannot " + doing + " (" + std::strerror(errno) + ")";
}
}  // namespace

OutputFile::~OutputFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
  // After a successful rename the temporary name no longer exists, so removal is limited to
  // uncommitted files.
  if (!temporary_.empty() && !committed_) std::remove(temporary_.c_str());
}

bool OutputFile::Create(const std::string& target, mode_t mode, std::string& error) {
  target_ = target;
  const std::filesystem::path path(target);
  const std::string directory = path.has_parent_path() ? path.parent_path().string() : ".";
  // Example: "out/game" gives "out/.game.pack-XXXXXX". mkstemp replaces the six X's in place,
  // which needs a writable buffer, hence the vector copy.
  std::string pattern = directory + "/." + path.filename().string() + ".pack-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  descriptor_ = ::mkstemp(name.data());
  if (descriptor_ < 0) {
    error = Reason(directory, "create a temporary file in this directory");
    return false;
  }
  temporary_ = name.data();
  // mkstemp creates the file readable and writable by its owner only; fchmod sets the mode the
  // caller asked for.
  if (::fchmod(descriptor_, mode) != 0) {
    error = Reason(temporary_, "set the file's mode");
    return false;
  }
  return true;
}

bool OutputFile::Write(std::span<const std::uint8_t> bytes, std::string& error) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      error = Reason(temporary_, "write");
      return false;
    }
    // A short write advances the span, and the loop writes the rest.
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return true;
}

bool OutputFile::Close(std::string& error) {
  // fsync makes the contents durable before Commit points the name at them; close runs even when
  // fsync fails.
  const bool synced = ::fsync(descriptor_) == 0;
  const bool closed = ::close(descriptor_) == 0;
  descriptor_ = -1;
  if (!synced || !closed) {
    error = Reason(temporary_, "write");
    return false;
  }
  return true;
}

bool OutputFile::Commit(std::string& error) {
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    error = Reason(target_, "replace the file");
    return false;
  }
  committed_ = true;
  return true;
}

}  // namespace pack
