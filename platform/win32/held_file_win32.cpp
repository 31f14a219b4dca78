#include <windows.h>

#include "platform/held_file.h"
#include "platform/win32/wide.h"

namespace platform {

std::unique_ptr<HeldFile> HeldFile::Hold(const std::string& path) {
  // Read sharing only: while this handle is open, nobody writes, renames or deletes it.
  const HANDLE file = CreateFileW(win32::Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  return std::unique_ptr<HeldFile>(new HeldFile(reinterpret_cast<std::intptr_t>(file)));
}

std::unique_ptr<HeldFile> HeldFile::Create(const std::string& path) {
  // Writers may share it (this process writes the download under its name); without
  // delete sharing, no one removes or renames it meanwhile.
  const HANDLE file = CreateFileW(win32::Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  return std::unique_ptr<HeldFile>(new HeldFile(reinterpret_cast<std::intptr_t>(file)));
}

HeldFile::~HeldFile() { CloseHandle(reinterpret_cast<HANDLE>(handle_)); }

// A held file refuses the deletion itself (its handle does not share deletion).
bool RemoveFileUnlessHeld(const std::string& path) { return DeleteFileW(win32::Widen(path).c_str()) != 0; }

}  // namespace platform
