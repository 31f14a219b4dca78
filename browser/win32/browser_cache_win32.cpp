// The URL cache emptied entry by entry with WinINet's enumeration.
#include <windows.h>
// After windows.h.
#include <wininet.h>

#include <memory>
#include <new>

#include "browser/browser_cache.h"

namespace browser {
namespace {

// One entry record, as large as the system asks.
std::unique_ptr<char[]> EntryBuffer(DWORD size) { return std::unique_ptr<char[]>(new (std::nothrow) char[size]); }

void DeleteEntry(const char* buffer) {
  const auto* entry = reinterpret_cast<const INTERNET_CACHE_ENTRY_INFOA*>(buffer);
  if (entry->lpszSourceUrlName != nullptr) DeleteUrlCacheEntryA(entry->lpszSourceUrlName);
}

}  // namespace

void ClearBrowserCache() {
  DWORD size = 0;
  FindFirstUrlCacheEntryA(nullptr, nullptr, &size);
  // Anything but "buffer too small": the cache is empty or cannot be read.
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return;
  std::unique_ptr<char[]> buffer = EntryBuffer(size);
  if (buffer == nullptr) return;
  HANDLE enumeration =
      FindFirstUrlCacheEntryA(nullptr, reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA*>(buffer.get()), &size);
  if (enumeration == nullptr) return;
  DeleteEntry(buffer.get());
  DWORD capacity = size;
  for (;;) {
    size = capacity;
    if (FindNextUrlCacheEntryA(enumeration, reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA*>(buffer.get()), &size)) {
      DeleteEntry(buffer.get());
      continue;
    }
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;  // the end of the cache, or an error
    // The next entry needs more room: the same entry again with a larger buffer.
    buffer = EntryBuffer(size);
    if (buffer == nullptr) break;
    capacity = size;
  }
  FindCloseUrlCache(enumeration);
}

}  // namespace browser
