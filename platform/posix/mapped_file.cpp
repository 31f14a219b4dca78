/*
 * Maps a regular file read-only into memory with mmap. Open first releases any earlier mapping
 * through Close. Close also runs in the destructor: it unmaps and closes whatever is held, then
 * resets the fields, so calling it again is harmless.
 */
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/mapped_file.h"

namespace platform {

MappedFile::~MappedFile() { Close(); }

void MappedFile::Close() {
  if (data_ != nullptr && size_ > 0) munmap(const_cast<std::uint8_t*>(data_), size_);
  if (file_ >= 0) close(static_cast<int>(file_));
  data_ = nullptr;
  size_ = 0;
  file_ = -1;
}

MappedFile::Status MappedFile::Open(const std::string& path) {
  Close();
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Status::cannotOpen;
  // Stored before the checks, so on each failure below the descriptor is left for Close to
  // release.
  file_ = fd;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return Status::cannotCreateMapping;
  size_ = static_cast<std::size_t>(info.st_size);
  // mmap refuses a zero length, so an empty file cannot be mapped.
  if (size_ == 0) return Status::cannotCreateMapping;  // nothing can be mapped
  void* view = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
  if (view == MAP_FAILED) {
    size_ = 0;
    return Status::cannotMapView;
  }
  data_ = static_cast<const std::uint8_t*>(view);
  return Status::ok;
}

}  // namespace platform
