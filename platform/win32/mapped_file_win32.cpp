/*
 * Maps a whole file read-only into memory through a Win32 file mapping. Open first closes any
 * earlier mapping, then opens the file, creates the mapping and maps a view, storing each handle
 * as soon as it exists. When a later step fails, the earlier handles stay in the members until
 * Close, which the destructor also runs, releases them.
 */
#include <windows.h>

#include "platform/mapped_file.h"
#include "platform/win32/wide.h"

namespace platform {

MappedFile::~MappedFile() { Close(); }

// Release runs in reverse order of creation, view, then mapping, then file; the reset values, -1
// marking no file, make a second Close do nothing.
void MappedFile::Close() {
  if (data_ != nullptr) UnmapViewOfFile(data_);
  if (mapping_ != 0) CloseHandle(reinterpret_cast<HANDLE>(mapping_));
  if (file_ != -1) CloseHandle(reinterpret_cast<HANDLE>(file_));
  data_ = nullptr;
  size_ = 0;
  mapping_ = 0;
  file_ = -1;
}

MappedFile::Status MappedFile::Open(const std::string& path) {
  Close();
  HANDLE file = CreateFileW(win32::Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Status::cannotOpen;
  file_ = reinterpret_cast<std::intptr_t>(file);
  LARGE_INTEGER size{};
  // A file larger than size_t can hold, as on a 32-bit build, is refused before mapping.
  if (!GetFileSizeEx(file, &size) || static_cast<unsigned long long>(size.QuadPart) > SIZE_MAX) {
    return Status::cannotCreateMapping;
  }
  // An empty file cannot be mapped, so it also ends as cannotCreateMapping.
  HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (mapping == nullptr) return Status::cannotCreateMapping;
  mapping_ = reinterpret_cast<std::intptr_t>(mapping);
  void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  if (view == nullptr) return Status::cannotMapView;
  data_ = static_cast<const std::uint8_t*>(view);
  size_ = static_cast<std::size_t>(size.QuadPart);
  return Status::ok;
}

}  // namespace platform
