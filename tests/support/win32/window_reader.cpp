// Reads the text of a visible top-level window of a given class in the same Wine prefix
// (or Windows session), for example a tooltip ("tooltips_class32"), whose window text is
// the tip on show.
//   windowreader [--timeout SECONDS] CLASS
// Prints the text as UTF-8 and exits 0, or exits 1 when no such window showed in time.
#include <windows.h>

#include <cwchar>
#include <string>

namespace {

struct Search {
  std::wstring className;
  HWND found = nullptr;
};

BOOL CALLBACK Consider(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<Search*>(context);
  wchar_t name[128] = {};
  GetClassNameW(window, name, 128);
  if (_wcsicmp(name, search->className.c_str()) != 0 || !IsWindowVisible(window)) return TRUE;
  search->found = window;
  return FALSE;
}

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length, nullptr, nullptr);
  return out;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  double timeout = 10;
  Search search;
  for (int i = 1; i < argc; ++i) {
    const std::wstring arg = argv[i];
    if (arg == L"--timeout" && i + 1 < argc) {
      timeout = _wtof(argv[++i]);
    } else {
      search.className = arg;
    }
  }
  if (search.className.empty()) return 2;
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeout * 1000);
  while (search.found == nullptr) {
    EnumWindows(Consider, reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr || GetTickCount64() > deadline) break;
    Sleep(100);
  }
  if (search.found == nullptr) return 1;
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(search.found, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length)) return 1;
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(search.found, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                      2000, &copied);
  text.resize(copied);
  const std::string utf8 = Utf8(text);
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
  return 0;
}
