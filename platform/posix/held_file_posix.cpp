#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/held_file.h"

namespace platform {
namespace {

// Whether the open descriptor is still the file at `path` (not unlinked or replaced
// between the open and the lock).
bool StillNamed(int descriptor, const std::string& path) {
  struct stat opened {}, named {};
  return fstat(descriptor, &opened) == 0 && stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
         opened.st_ino == named.st_ino;
}

}  // namespace

std::unique_ptr<HeldFile> HeldFile::Hold(const std::string& path) {
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return nullptr;
  if (flock(descriptor, LOCK_SH | LOCK_NB) != 0 || !StillNamed(descriptor, path)) {
    close(descriptor);
    return nullptr;
  }
  return std::unique_ptr<HeldFile>(new HeldFile(descriptor));
}

std::unique_ptr<HeldFile> HeldFile::Create(const std::string& path) {
  const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (descriptor < 0) return nullptr;
  if (flock(descriptor, LOCK_SH | LOCK_NB) != 0 || !StillNamed(descriptor, path)) {
    close(descriptor);
    return nullptr;
  }
  return std::unique_ptr<HeldFile>(new HeldFile(descriptor));
}

HeldFile::~HeldFile() { close(static_cast<int>(handle_)); }

bool RemoveFileUnlessHeld(const std::string& path) {
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (descriptor < 0) return unlink(path.c_str()) == 0;  // nothing to lock (a link, an unreadable file)
  // The exclusive lock is taken only while no hold exists, and keeps one from starting
  // until the name is gone.
  const bool removed =
      flock(descriptor, LOCK_EX | LOCK_NB) == 0 && StillNamed(descriptor, path) && unlink(path.c_str()) == 0;
  close(descriptor);
  return removed;
}

}  // namespace platform
