// Crash services on Windows: the top-level exception filter, MiniDumpWriteDump from the
// dbghelp.dll beside the executable, and the reporter started through the shell. Inside the
// filter nothing is allocated from the C++ heap: paths are converted in stack buffers.
#include <windows.h>
// After windows.h, whose types they use.
#include <dbghelp.h>
#include <shellapi.h>

#include "platform/crash.h"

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

// UTF-8 to UTF-16 into a fixed buffer; false when it does not fit.
bool Widen(const char* text, wchar_t* out, int capacity) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, out, capacity);
  return length > 0;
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

void PrepareCrashServices() {}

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
  return g_writeDump(GetCurrentProcess(), GetCurrentProcessId(), reinterpret_cast<HANDLE>(file.handle), kDumpType,
                     &exception, &streams, nullptr) != FALSE;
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
