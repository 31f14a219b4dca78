// Stands in for a link's handler in the Windows tests: appends the address it was started
// with (its second argument) as a UTF-8 line to the file named by its first argument. It
// shows no window, so the program under test keeps the focus.
//   linkrecorder FILE ADDRESS
#include <windows.h>

#include <string>

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  const std::wstring address = argv[2];
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, address.data(), static_cast<int>(address.size()), nullptr, 0, nullptr, nullptr);
  std::string line(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, address.data(), static_cast<int>(address.size()), line.data(), length, nullptr,
                      nullptr);
  line += '\n';
  HANDLE file = CreateFileW(argv[1], FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  const bool ok = WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) != 0;
  CloseHandle(file);
  return ok ? 0 : 1;
}
