// Stands in for the outside reporting program in tests: appends the arguments it was
// started with, as one UTF-8 line, to errorrpt.log in its own directory.
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include <string>

namespace {

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
  std::string out(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length, nullptr, nullptr);
  return out;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  std::wstring line;
  for (int i = 1; arguments != nullptr && i < count; ++i) {
    if (i > 1) line += L' ';
    line += arguments[i];
  }
  line += L"\n";
  wchar_t log[MAX_PATH * 4] = {};
  const DWORD length = GetModuleFileNameW(nullptr, log, MAX_PATH * 4);
  std::wstring path(log, length);
  path = path.substr(0, path.find_last_of(L"\\/") + 1) + L"errorrpt.log";
  const HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  const std::string bytes = Utf8(line);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return 0;
}
