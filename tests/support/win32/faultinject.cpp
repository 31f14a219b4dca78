// Makes running Windows programs crash from outside, as a fault of their own would: starts
// a thread in each process running the given file whose first instruction is at an address
// nothing is mapped at, so it faults at once with an access violation.
//
//   faultinject [--timeout SECONDS] [--count N] PROGRAM_PATH
//
// Waits up to SECONDS (default 30) until N processes (default 1) run PROGRAM_PATH, then
// injects into all of them at once. Prints how many it injected. Exit status: 0 done,
// 1 not enough processes in time or an injection failed, 2 bad usage.
#include <windows.h>
// After windows.h, whose types it uses.
#include <tlhelp32.h>

#include <cstdio>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

namespace {

// Execution starts here; the lowest page is never mapped.
constexpr std::uintptr_t kFaultAddress = 0x10;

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

// Open handles to every process running the file.
std::vector<HANDLE> ProcessesRunning(const FileId& program) {
  std::vector<HANDLE> found;
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return found;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_CREATE_THREAD | PROCESS_VM_OPERATION |
                                     PROCESS_VM_WRITE | PROCESS_VM_READ,
                                 FALSE, entry.th32ProcessID);
    if (process == nullptr) continue;
    wchar_t path[MAX_PATH * 4] = {};
    DWORD length = MAX_PATH * 4;
    if (QueryFullProcessImageNameW(process, 0, path, &length) && IdOf(path) == program) {
      found.push_back(process);
    } else {
      CloseHandle(process);
    }
  }
  CloseHandle(snapshot);
  return found;
}

int Usage() {
  std::fputs("usage: faultinject [--timeout SECONDS] [--count N] PROGRAM_PATH\n", stderr);
  return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  double timeout = 30;
  std::size_t count = 1;
  std::wstring program;
  for (int i = 1; i < argc; ++i) {
    const std::wstring arg = argv[i];
    if (arg == L"--timeout" && i + 1 < argc) timeout = _wtof(argv[++i]);
    else if (arg == L"--count" && i + 1 < argc) count = static_cast<std::size_t>(_wtoi(argv[++i]));
    else if (program.empty()) program = arg;
    else return Usage();
  }
  if (program.empty() || count == 0) return Usage();
  const std::optional<FileId> id = IdOf(program);
  if (!id) {
    std::fwprintf(stderr, L"faultinject: cannot open %ls\n", program.c_str());
    return 1;
  }

  std::vector<HANDLE> processes;
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeout * 1000);
  for (;;) {
    for (HANDLE process : processes) CloseHandle(process);
    processes = ProcessesRunning(*id);
    if (processes.size() >= count || GetTickCount64() >= deadline) break;
    Sleep(100);
  }
  if (processes.size() < count) {
    std::fprintf(stderr, "faultinject: %zu of %zu processes found\n", processes.size(), count);
    return 1;
  }
  std::size_t injected = 0;
  for (HANDLE process : processes) {
    const HANDLE thread = CreateRemoteThread(process, nullptr, 0,
                                             reinterpret_cast<LPTHREAD_START_ROUTINE>(kFaultAddress), nullptr, 0,
                                             nullptr);
    if (thread != nullptr) {
      ++injected;
      CloseHandle(thread);
    } else {
      std::fprintf(stderr, "faultinject: CreateRemoteThread failed (%lu)\n", GetLastError());
    }
    CloseHandle(process);
  }
  std::printf("%zu\n", injected);
  return injected == processes.size() ? 0 : 1;
}
