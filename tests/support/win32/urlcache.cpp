// Puts entries into the URL cache of the Wine prefix (or Windows session) it runs in, or
// tells which of them are there, for tests of programs that clear that cache.
//
//   urlcache add URL...     caches a small page under each address
//   urlcache count URL...   prints how many of the addresses have an entry
// Exit status: 0 done, 1 an entry could not be made, 2 bad usage.
#include <windows.h>
// After windows.h.
#include <wininet.h>

#include <cstdio>
#include <cstring>

namespace {

bool Add(const char* url) {
  char file[MAX_PATH] = {};
  if (!CreateUrlCacheEntryA(url, 0, "html", file, 0)) return false;
  HANDLE handle = CreateFileA(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  static const char kPage[] = "<p>cached</p>";
  DWORD written = 0;
  WriteFile(handle, kPage, sizeof(kPage) - 1, &written, nullptr);
  CloseHandle(handle);
  static char kHeaders[] = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n";
  FILETIME never{};
  return CommitUrlCacheEntryA(url, file, never, never, NORMAL_CACHE_ENTRY, reinterpret_cast<BYTE*>(kHeaders),
                              sizeof(kHeaders) - 1, nullptr, nullptr) != FALSE;
}

bool Cached(const char* url) {
  DWORD size = 0;
  GetUrlCacheEntryInfoA(url, nullptr, &size);
  return GetLastError() == ERROR_INSUFFICIENT_BUFFER;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  if (std::strcmp(argv[1], "add") == 0) {
    for (int i = 2; i < argc; ++i) {
      if (!Add(argv[i])) return 1;
    }
    return 0;
  }
  if (std::strcmp(argv[1], "count") == 0) {
    int count = 0;
    for (int i = 2; i < argc; ++i) count += Cached(argv[i]) ? 1 : 0;
    std::printf("%d\n", count);
    return 0;
  }
  return 2;
}
