#pragma once
// A file this process keeps from other processes' clean-up while it still needs it, and the
// clean-up that respects such a hold.
#include <memory>
#include <string>

namespace platform {

class HeldFile {
 public:
  // Holds the file at `path` until the object is destroyed (or the process ends). Windows:
  // opened for reading with read sharing only, so no other process can write, rename or
  // delete it; POSIX: opened with a shared advisory lock (flock), which
  // RemoveFileUnlessHeld checks. Null when the file cannot be opened or was replaced while
  // it was being opened.
  static std::unique_ptr<HeldFile> Hold(const std::string& path);
  // Creates the file at `path` (empty; an existing one is truncated) and holds it from that
  // moment, while this process goes on writing it under its name (Windows: read and write
  // sharing, no deletion; POSIX: the same shared lock). Null when it cannot be created.
  static std::unique_ptr<HeldFile> Create(const std::string& path);
  ~HeldFile();
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

 private:
  explicit HeldFile(std::intptr_t handle) : handle_(handle) {}
  std::intptr_t handle_;
};

// Deletes the file at `path` unless a process holds it through HeldFile. True when it was
// deleted.
bool RemoveFileUnlessHeld(const std::string& path);

}  // namespace platform
