/*
 * File-system helpers over the wide Win32 calls. Paths go in and come out as narrow strings
 * converted by Widen and Narrow. Failures give an empty string, false or an empty list rather than
 * an error code. The functions are independent of each other, except that IsSameFile relies on the
 * FileIdentity helper.
 */
#include <windows.h>

#include "platform/files.h"
#include "platform/win32/wide.h"

namespace platform {

std::string ExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    // A truncated name returns the full buffer size, so a length equal to the size means the
    // buffer was too small: it doubles (260, 520, 1040 …) and the call is retried.
    if (length < path.size()) {
      path.resize(length);
      return win32::Narrow(path);
    }
    path.resize(path.size() * 2);
  }
}

std::string CurrentDirectory() {
  // With no buffer the call returns the size needed including the null; the second call returns
  // the length without it.
  const DWORD needed = GetCurrentDirectoryW(0, nullptr);
  if (needed == 0) return {};
  std::wstring path(needed, L'\0');
  const DWORD length = GetCurrentDirectoryW(needed, path.data());
  if (length == 0 || length >= needed) return {};
  path.resize(length);
  return win32::Narrow(path);
}

bool FileExists(const std::string& path) {
  return GetFileAttributesW(win32::Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool RemoveFile(const std::string& path) { return DeleteFileW(win32::Widen(path).c_str()) != 0; }

namespace {

// The volume and the file's index on it; false when the file cannot be opened.
bool FileIdentity(const std::string& path, BY_HANDLE_FILE_INFORMATION& information) {
  // Access 0 with every share mode reads only metadata and does not block other users; backup
  // semantics lets a directory be opened too.
  const HANDLE file = CreateFileW(win32::Widen(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool known = GetFileInformationByHandle(file, &information) != 0;
  CloseHandle(file);
  return known;
}

}  // namespace

bool IsSameFile(const std::string& first, const std::string& second) {
  BY_HANDLE_FILE_INFORMATION a{}, b{};
  // The same volume serial and 64-bit file index mean one file, even when reached through
  // different paths or hard links.
  return FileIdentity(first, a) && FileIdentity(second, b) && a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
         a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

std::vector<std::string> FileNamesIn(const std::string& directory) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found{};
  const HANDLE listing = FindFirstFileW(win32::Widen(directory + "\\*").c_str(), &found);
  if (listing == INVALID_HANDLE_VALUE) return names;
  do {
    // Directories (including "." and "..") and reparse points are left out; the names are bare,
    // without the directory.
    if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0) {
      names.push_back(win32::Narrow(found.cFileName));
    }
  } while (FindNextFileW(listing, &found));
  FindClose(listing);
  return names;
}

bool MakeDirectories(const std::string& path) {
  if (path.empty()) return false;
  const std::wstring wide = win32::Widen(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  // An existing path succeeds only when it is a directory.
  if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  const std::size_t slash = path.find_last_of("\\/");
  // Stop at a drive root ("C:") and at the server part of a network path.
  if (slash != std::string::npos && slash > 2) MakeDirectories(path.substr(0, slash));
  // A directory made by someone else between the check and the create still counts as success.
  return CreateDirectoryW(wide.c_str(), nullptr) != 0 || GetLastError() == ERROR_ALREADY_EXISTS;
}

bool RenameReplacing(const std::string& from, const std::string& to) {
  // Replaces an existing target; without MOVEFILE_COPY_ALLOWED a move to another volume fails.
  return MoveFileExW(win32::Widen(from).c_str(), win32::Widen(to).c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

std::string UserStateDirectory() {
  // Same two-call size pattern as CurrentDirectory; an unset variable gives an empty string.
  const DWORD needed = GetEnvironmentVariableW(L"LOCALAPPDATA", nullptr, 0);
  if (needed == 0) return {};
  std::wstring value(needed, L'\0');
  const DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", value.data(), needed);
  if (length == 0 || length >= needed) return {};
  value.resize(length);
  return win32::Narrow(value);
}

}  // namespace platform
