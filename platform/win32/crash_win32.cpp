// Crash services on Windows: the top-level exception filter, MiniDumpWriteDump from the
// dbghelp.dll beside the executable, the dump's line in the product's log, and the reporter
// started through the shell. Inside the filter nothing is allocated from the C++ heap and
// no lock of ours is taken: paths are converted in stack buffers, the log's path is found
// beforehand.
#include <windows.h>
// After windows.h, whose types they use.
#include <dbghelp.h>
#include <shellapi.h>

#include <string>

#include "platform/crash.h"
#include "platform/product_log.h"

namespace platform::crash {

struct Fault {
  EXCEPTION_POINTERS* pointers;
};

namespace {

using MiniDumpWriteDumpFunction = BOOL(WINAPI*)(HANDLE, DWORD, HANDLE, MINIDUMP_TYPE,
                                                PMINIDUMP_EXCEPTION_INFORMATION, PMINIDUMP_USER_STREAM_INFORMATION,
                                                PMINIDUMP_CALLBACK_INFORMATION);

constexpr ULONG kUserStreamType = 0x10001;
constexpr MINIDUMP_TYPE kDumpType = static_cast<MINIDUMP_TYPE>(0x40);  // MiniDumpWithIndirectlyReferencedMemory

Filter g_filter = nullptr;
LPTOP_LEVEL_EXCEPTION_FILTER g_previousFilter = nullptr;
bool g_installed = false;
MiniDumpWriteDumpFunction g_writeDump = nullptr;
// The product's log and its previous file, found at start; empty when there is none.
wchar_t g_logPath[kPathCapacity];
wchar_t g_previousLogPath[kPathCapacity];

// UTF-8 to UTF-16 into a fixed buffer; false when it does not fit.
bool Widen(const char* text, wchar_t* out, int capacity) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, out, capacity);
  return length > 0;
}

// UTF-8 text into a fixed wide buffer at start; empty when it does not fit.
void WidenPath(const std::string& text, wchar_t* out, int capacity) {
  out[0] = L'\0';
  if (!text.empty() && !Widen(text.c_str(), out, capacity)) out[0] = L'\0';
}

// Makes the directories above the log's file, as LogEvent does.
void MakeLogDirectories() {
  wchar_t path[kPathCapacity];
  wcscpy(path, g_logPath);
  for (wchar_t* c = path + 1; *c != L'\0'; ++c) {
    if (*c != L'\\' && *c != L'/') continue;
    if (c[-1] == L':') continue;  // a drive's root
    const wchar_t separator = *c;
    *c = L'\0';
    CreateDirectoryW(path, nullptr);
    *c = separator;
  }
}

HANDLE OpenLog() {
  return CreateFileW(g_logPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Appends a finished line to the log, under the log's size limit: a log the line would
// take past it becomes the previous file first, as LogEvent does.
void AppendToLog(const char* line, std::size_t length) {
  MakeLogDirectories();
  HANDLE log = OpenLog();
  if (log == INVALID_HANDLE_VALUE) return;
  LARGE_INTEGER size{};
  if (GetFileSizeEx(log, &size) != FALSE && size.QuadPart > 0 &&
      static_cast<std::uint64_t>(size.QuadPart) + length > kProductLogLimit && g_previousLogPath[0] != L'\0') {
    CloseHandle(log);
    MoveFileExW(g_logPath, g_previousLogPath, MOVEFILE_REPLACE_EXISTING);
    log = OpenLog();
    if (log == INVALID_HANDLE_VALUE) return;
  }
  DWORD written = 0;
  WriteFile(log, line, static_cast<DWORD>(length), &written, nullptr);
  CloseHandle(log);
}

// Names the dump open as `file` in the product's log.
void LogDumpFile(HANDLE file, bool whole) {
  if (g_logPath[0] == L'\0') return;
  wchar_t wide[kPathCapacity];
  const DWORD length = GetFinalPathNameByHandleW(file, wide, kPathCapacity, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (length == 0 || length >= kPathCapacity) return;
  // "\\?\C:\..." as the player knows it: "C:\...".
  const wchar_t* name = wide;
  if (wcsncmp(name, L"\\\\?\\UNC\\", 8) == 0) {
    name += 6;
    wide[6] = L'\\';
  } else if (wcsncmp(name, L"\\\\?\\", 4) == 0) {
    name += 4;
  }
  char path[kPathCapacity * 3];
  if (WideCharToMultiByte(CP_UTF8, 0, name, -1, path, static_cast<int>(sizeof path), nullptr, nullptr) == 0) return;

  const CivilTime now = LocalTimeNow();
  char stamp[kLogTimestampSize];
  FormatLogTimestamp(now.year, now.month, now.day, now.hour, now.minute, now.second, stamp);
  char line[sizeof path + 64];
  const std::size_t lineLength =
      LogLineInto(line, sizeof line, stamp, whole ? "crash dump written" : "crash dump incomplete", path);
  if (lineLength > 0) AppendToLog(line, lineLength);
}

LONG WINAPI TopLevelFilter(EXCEPTION_POINTERS* pointers) {
  const Fault fault{pointers};
  if (g_filter != nullptr) g_filter(fault);
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

bool InstallFaultFilter(Filter filter) {
  if (g_installed) return false;
  g_filter = filter;
  SetErrorMode(SEM_NOGPFAULTERRORBOX);
  g_previousFilter = SetUnhandledExceptionFilter(&TopLevelFilter);
  g_installed = true;
  PrepareCrashServices();
  return true;
}

void PrepareCrashServices() {
  const std::string log = ProductLogPath();
  WidenPath(log, g_logPath, static_cast<int>(kPathCapacity));
  WidenPath(log.empty() ? log : log + ".1", g_previousLogPath, static_cast<int>(kPathCapacity));
}

std::uint64_t CurrentThreadId() { return GetCurrentThreadId(); }

void EndProcessNow() {
  TerminateProcess(GetCurrentProcess(), 3);
  for (;;) Sleep(INFINITE);
}

void WaitForever() {
  for (;;) Sleep(INFINITE);
}

CivilTime LocalTimeNow() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  CivilTime time;
  time.year = now.wYear;
  time.month = now.wMonth;
  time.day = now.wDay;
  time.hour = now.wHour;
  time.minute = now.wMinute;
  time.second = now.wSecond;
  return time;
}

bool FileExists(const char* path) {
  wchar_t wide[kPathCapacity];
  return Widen(path, wide, static_cast<int>(kPathCapacity)) && GetFileAttributesW(wide) != INVALID_FILE_ATTRIBUTES;
}

bool LoadDumpWriter(const char* directory) {
  wchar_t path[kPathCapacity];
  if (!Widen(directory, path, static_cast<int>(kPathCapacity))) return false;
  const std::size_t length = wcslen(path);
  const wchar_t name[] = L"dbghelp.dll";
  if (length + sizeof name / sizeof name[0] > kPathCapacity) return false;
  wcscpy(path + length, name);
  // Only that file: without it there is no dump (never the system's search path).
  if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) return false;
  const HMODULE library = LoadLibraryW(path);
  if (library == nullptr) return false;
  g_writeDump = reinterpret_cast<MiniDumpWriteDumpFunction>(
      reinterpret_cast<void*>(GetProcAddress(library, "MiniDumpWriteDump")));
  return g_writeDump != nullptr;
}

CreateResult CreateDumpFile(const char* path, CreateMode mode, DumpFile& file) {
  wchar_t wide[kPathCapacity];
  if (!Widen(path, wide, static_cast<int>(kPathCapacity))) return CreateResult::failed;
  // A link at the name (a symbolic link, a junction: any reparse point) is opened itself,
  // never what it points to, and then refused: replacing the last name must not write the
  // process's memory into another file. An existing plain file is emptied once checked.
  const DWORD disposition = mode == CreateMode::newOnly ? CREATE_NEW : OPEN_ALWAYS;
  const HANDLE handle = CreateFileW(wide, GENERIC_READ | GENERIC_WRITE, 0, nullptr, disposition,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? CreateResult::alreadyExists
                                                                       : CreateResult::failed;
  }
  BY_HANDLE_FILE_INFORMATION information{};
  if (GetFileInformationByHandle(handle, &information) == FALSE ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || SetEndOfFile(handle) == FALSE) {
    CloseHandle(handle);
    return CreateResult::failed;
  }
  file.handle = reinterpret_cast<std::intptr_t>(handle);
  return CreateResult::created;
}

bool WriteDump(DumpFile file, const Fault& fault) {
  if (g_writeDump == nullptr || !file.valid()) return false;
  MINIDUMP_EXCEPTION_INFORMATION exception{};
  exception.ThreadId = GetCurrentThreadId();
  exception.ExceptionPointers = fault.pointers;
  exception.ClientPointers = FALSE;
  MINIDUMP_USER_STREAM stream{};
  stream.Type = kUserStreamType;
  stream.BufferSize = 0;
  stream.Buffer = nullptr;
  MINIDUMP_USER_STREAM_INFORMATION streams{};
  streams.UserStreamCount = 1;
  streams.UserStreamArray = &stream;
  const bool whole = g_writeDump(GetCurrentProcess(), GetCurrentProcessId(), reinterpret_cast<HANDLE>(file.handle),
                                kDumpType, &exception, &streams, nullptr) != FALSE;
  LogDumpFile(reinterpret_cast<HANDLE>(file.handle), whole);
  return whole;
}

void CloseDumpFile(DumpFile& file) {
  if (!file.valid()) return;
  CloseHandle(reinterpret_cast<HANDLE>(file.handle));
  file.handle = -1;
}

void CallPreviousHandler(const Fault& fault) {
  if (g_previousFilter != nullptr) g_previousFilter(fault.pointers);
}

void StartReporter(const char* parameters) {
  wchar_t wide[kPathCapacity];
  if (!Widen(parameters, wide, static_cast<int>(kPathCapacity))) wide[0] = L'\0';
  ShellExecuteW(nullptr, L"open", L"errorrpt.exe", wide, nullptr, SW_SHOW);
}

}  // namespace platform::crash
