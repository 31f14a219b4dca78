// Finds a message box shown by another program in the same Wine prefix (or Windows
// session), prints its message and, if asked, presses one of its buttons.
//
//   boxreader [--timeout SECONDS] [--exe PATH] [--press ok|cancel] [--json] CAPTION
//
// Waits up to SECONDS (default 10) for a visible top-level dialog (class "#32770") whose
// caption is exactly CAPTION and, with --exe, that belongs to a process running the file
// PATH (so that tests running side by side each find their own box). Prints the message
// as UTF-8 on standard output, nothing added; with --json prints
// {"caption": ..., "text": ..., "buttons": [{"id": 1, "text": "OK"}, ...]} instead.
// --press then clicks the button and waits for the box to close.
// Exit status: 0 found (and pressed), 1 not found in time or not closed, 2 bad usage.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
  std::string out(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length, nullptr,
                      nullptr);
  return out;
}

// Raw bytes to a standard handle: no text-mode translation of line breaks.
void Write(DWORD which, const std::string& bytes) {
  DWORD written = 0;
  WriteFile(GetStdHandle(which), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

// Text of a window, asked for with WM_GETTEXT so that it also works across processes; a
// hung owner cannot block us.
std::wstring TextOf(HWND window) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length)) return {};
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                      2000, &copied);
  text.resize(copied);
  return text;
}

// Identity of a file, so that two spellings of one path compare equal.
struct FileId {
  DWORD volume = 0;
  DWORD high = 0;
  DWORD low = 0;
  bool operator==(const FileId&) const = default;
};

std::optional<FileId> IdOf(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool ok = GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  if (!ok) return std::nullopt;
  return FileId{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

std::optional<FileId> ProgramOf(HWND window) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (process == nullptr) return std::nullopt;
  wchar_t path[MAX_PATH * 4] = {};
  DWORD length = MAX_PATH * 4;
  const bool ok = QueryFullProcessImageNameW(process, 0, path, &length) != 0;
  CloseHandle(process);
  if (!ok) return std::nullopt;
  return IdOf(path);
}

struct Search {
  std::wstring caption;
  std::optional<FileId> program;  // only boxes of this program, when set
  HWND found = nullptr;
  std::vector<std::wstring> seen;  // captions of other boxes, for the failure report
};

BOOL CALLBACK ConsiderWindow(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<Search*>(context);
  if (ClassOf(window) != L"#32770" || !IsWindowVisible(window)) return TRUE;
  const std::wstring caption = TextOf(window);
  if (caption != search->caption || (search->program && ProgramOf(window) != search->program)) {
    search->seen.push_back(caption);
    return TRUE;
  }
  search->found = window;
  return FALSE;
}

struct Child {
  HWND window;
  std::wstring className;
  LONG_PTR style;
  int id;
};

BOOL CALLBACK CollectChild(HWND window, LPARAM context) {
  reinterpret_cast<std::vector<Child>*>(context)->push_back(
      {window, ClassOf(window), GetWindowLongPtrW(window, GWL_STYLE), GetDlgCtrlID(window)});
  return TRUE;
}

std::vector<Child> ChildrenOf(HWND box) {
  std::vector<Child> children;
  EnumChildWindows(box, CollectChild, reinterpret_cast<LPARAM>(&children));
  return children;
}

// The message is the box's static control that is not its icon.
std::wstring MessageOf(const std::vector<Child>& children) {
  for (const Child& child : children) {
    if (_wcsicmp(child.className.c_str(), L"Static") == 0 && (child.style & SS_TYPEMASK) != SS_ICON) {
      return TextOf(child.window);
    }
  }
  return {};
}

std::string JsonString(const std::string& utf8) {
  std::string out = "\"";
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string Json(const std::wstring& caption, const std::vector<Child>& children) {
  std::string out = "{\"caption\": " + JsonString(Utf8(caption)) + ", \"text\": " +
                    JsonString(Utf8(MessageOf(children))) + ", \"buttons\": [";
  bool first = true;
  for (const Child& child : children) {
    if (_wcsicmp(child.className.c_str(), L"Button") != 0) continue;
    out += first ? "" : ", ";
    out += "{\"id\": " + std::to_string(child.id) + ", \"text\": " + JsonString(Utf8(TextOf(child.window))) + "}";
    first = false;
  }
  return out + "]}\n";
}

// Clicks the button as the dialog sees a click, then waits for the box to go away.
bool Press(HWND box, int id, ULONGLONG deadline) {
  HWND button = GetDlgItem(box, id);
  if (button == nullptr) return false;
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
  while (IsWindow(box)) {
    if (GetTickCount64() > deadline) return false;
    Sleep(50);
  }
  return true;
}

int Usage() {
  Write(STD_ERROR_HANDLE,
        "usage: boxreader [--timeout SECONDS] [--exe PATH] [--press ok|cancel] [--json] CAPTION\n");
  return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  double timeoutSeconds = 10;
  int pressId = 0;
  bool json = false;
  Search search;
  std::wstring exePath;
  bool haveCaption = false;
  for (int i = 1; i < argc; ++i) {
    const std::wstring arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == L"--timeout" && hasValue) {
      timeoutSeconds = _wtof(argv[++i]);
    } else if (arg == L"--exe" && hasValue) {
      exePath = argv[++i];
    } else if (arg == L"--press" && hasValue) {
      const std::wstring button = argv[++i];
      pressId = button == L"ok" ? IDOK : button == L"cancel" ? IDCANCEL : -1;
      if (pressId < 0) return Usage();
    } else if (arg == L"--json") {
      json = true;
    } else if (!haveCaption && (arg.rfind(L"--", 0) != 0 || arg == L"--")) {
      if (arg == L"--" && hasValue) ++i;
      search.caption = argv[i];
      haveCaption = true;
    } else {
      return Usage();
    }
  }
  if (!haveCaption) return Usage();
  if (!exePath.empty()) {
    search.program = IdOf(exePath);
    if (!search.program) {
      Write(STD_ERROR_HANDLE, "boxreader: cannot open " + Utf8(exePath) + "\n");
      return 2;
    }
  }

  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeoutSeconds * 1000);
  for (;;) {
    search.seen.clear();
    EnumWindows(ConsiderWindow, reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr || GetTickCount64() > deadline) break;
    Sleep(100);
  }
  if (search.found == nullptr) {
    std::string report = "boxreader: no box captioned \"" + Utf8(search.caption) + "\"";
    if (!search.seen.empty()) {
      report += "; other boxes:";
      for (const std::wstring& caption : search.seen) report += " \"" + Utf8(caption) + "\"";
    }
    Write(STD_ERROR_HANDLE, report + "\n");
    return 1;
  }

  const std::vector<Child> children = ChildrenOf(search.found);
  Write(STD_OUTPUT_HANDLE, json ? Json(search.caption, children) : Utf8(MessageOf(children)));
  if (pressId != 0 && !Press(search.found, pressId, GetTickCount64() + 10000)) {
    Write(STD_ERROR_HANDLE, "boxreader: pressing the button did not close the box\n");
    return 1;
  }
  return 0;
}
