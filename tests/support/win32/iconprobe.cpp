// Loads icon group 128 of an executable through the system's resource and icon loaders,
// as the program does for its windows and tray icon, and writes the pixels the system
// chose for one size, for tests of what launcher-pack writes into an executable.
//
//   iconprobe FILE SIZE OUT   writes SIZE x SIZE pixels to OUT as RGBA, rows top-down
// Exit status: 0 done, 1 the icon could not be loaded or read, 2 bad usage.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <utility>
#include <vector>

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) {
    std::fputs("usage: iconprobe FILE SIZE OUT\n", stderr);
    return 2;
  }
  const int size = static_cast<int>(std::wcstol(argv[2], nullptr, 10));
  HMODULE module = LoadLibraryExW(argv[1], nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (module == nullptr || size <= 0) return 1;
  HICON icon = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(128), IMAGE_ICON, size, size, 0));
  ICONINFO info{};
  if (icon == nullptr || !GetIconInfo(icon, &info) || info.hbmColor == nullptr) return 1;
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = size;
  format.bmiHeader.biHeight = -size;  // top-down
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  std::vector<unsigned char> pixels(static_cast<std::size_t>(size) * size * 4);
  HDC screen = GetDC(nullptr);
  const int rows = GetDIBits(screen, info.hbmColor, 0, static_cast<UINT>(size), pixels.data(), &format, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  if (rows != size) return 1;
  for (std::size_t i = 0; i < pixels.size(); i += 4) std::swap(pixels[i], pixels[i + 2]);  // BGRA to RGBA
  FILE* out = _wfopen(argv[3], L"wb");
  if (out == nullptr) return 1;
  const bool written = std::fwrite(pixels.data(), 1, pixels.size(), out) == pixels.size();
  return std::fclose(out) == 0 && written ? 0 : 1;
}
