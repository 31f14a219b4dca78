#pragma once
// A whole file mapped read-only into memory.
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class MappedFile {
 public:
  enum class Status { ok, cannotOpen, cannotCreateMapping, cannotMapView };

  MappedFile() = default;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  // Opens the file for reading (others may read it too) and maps all of it.
  Status Open(const std::string& path);
  const std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  void Close();
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::intptr_t file_ = -1;     // file descriptor or HANDLE
  [[maybe_unused]] std::intptr_t mapping_ = 0;  // mapping HANDLE (Windows only)
};

}  // namespace platform
