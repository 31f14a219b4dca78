#pragma once
// What a crash report needs from the system: catching the faults nothing else handles,
// writing a minidump of the process and starting the outside reporting program.
//
// Everything below except InstallFaultFilter and PrepareCrashServices may be called from
// inside the filter, that is from a signal handler on Linux: those functions allocate no
// memory, take no locks and use async-signal-safe system calls only. Texts are UTF-8 and
// held in caller-owned, zero-terminated buffers.
#include <cstddef>
#include <cstdint>

namespace platform::crash {

// Room for every path the crash handler keeps (directory, dump name, file name).
constexpr std::size_t kPathCapacity = 1024;

// What the system reported about a fault: on Windows the exception pointers, on Linux the
// signal, its information and the interrupted context. Defined by each backend.
struct Fault;

// Called on the faulting thread. When it returns, the process ends of its fault without
// the system's fault dialog (Windows: the filter answers EXCEPTION_CONTINUE_SEARCH; Linux:
// the signal's default action is taken, so the process dies of that signal).
using Filter = void (*)(const Fault& fault);

// Local time of day, broken down.
struct CivilTime {
  int year = 1970;
  int month = 1;  // 1-12
  int day = 1;    // 1-31
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// The calendar date and time of a count of seconds since 1970-01-01 00:00:00 (UTC, or
// local time when the zone's offset has been added). Portable; safe inside the filter.
CivilTime CivilTimeFromSeconds(std::int64_t seconds);

// Makes `filter` the process's handler of faults no one else handles, on every thread:
// Windows: the fault dialog is turned off (SetErrorMode(SEM_NOGPFAULTERRORBOX)) and the
// top-level exception filter set, the one it replaces remembered; Linux: SIGSEGV, SIGBUS,
// SIGILL, SIGFPE and SIGABRT, handled on an alternate signal stack (the installing
// thread's; other threads use their own stacks), the handlers they replace remembered.
// Answers whether the filter was installed; a second call installs nothing and answers false.
bool InstallFaultFilter(Filter filter);

// Refreshes what the filter reads without asking the system again: the product log's path;
// on Linux also the local time offset and the program search path. InstallFaultFilter
// calls it.
void PrepareCrashServices();

// The system's identifier of the calling thread (never 0).
std::uint64_t CurrentThreadId();
// Ends the process at once, running nothing more (a fault inside the filter).
[[noreturn]] void EndProcessNow();
// Parks the calling thread for good (another thread is reporting and ends the process).
[[noreturn]] void WaitForever();

CivilTime LocalTimeNow();
bool FileExists(const char* path);

// Finds the dump writer: Windows loads `directory` + "dbghelp.dll" by its full path (never
// through its DLL search path) and looks up MiniDumpWriteDump; Linux has its own
// writer and always answers true.
bool LoadDumpWriter(const char* directory);

// A dump file being written; invalid when `handle` is -1.
struct DumpFile {
  std::intptr_t handle = -1;
  bool valid() const { return handle != -1; }
};
enum class CreateMode {
  newOnly,   // fails, answering `alreadyExists`, when the file is there
  replace,   // an existing file is emptied (Linux: only the user's own, see below)
};
enum class CreateResult { created, alreadyExists, failed };
// Creates the file (read and write access, no sharing on Windows; mode 0600 on Linux). A
// symbolic link at the path (Windows: any reparse point) is never followed: `failed`. On
// Linux, `replace` empties only a regular file of this user with no other name (and makes
// it the user's alone); anything else at the name is left as it is: `failed`, and the
// product's log says why ("crash dump not written: PATH: REASON").
CreateResult CreateDumpFile(const char* path, CreateMode mode, DumpFile& file);
// Writes a minidump of the process for the fault into the file (the format Windows uses):
// Windows: MiniDumpWriteDump of type MiniDumpWithIndirectlyReferencedMemory with the
// exception and one empty user stream of type 0x10001; Linux: system information, every
// thread (registers and stack of the faulting one; those of the others that wait in the
// kernel), the loaded modules with their build ids, the exception, the memory map, and the
// same empty user stream. Then names the file in the product's log, one line in the log's
// own format ("crash dump written: PATH", or "crash dump incomplete: PATH"). Answers
// whether the dump was written whole.
bool WriteDump(DumpFile file, const Fault& fault);
void CloseDumpFile(DumpFile& file);

// Calls the handler that was installed before the filter, if there was one; whatever it
// answers is ignored.
void CallPreviousHandler(const Fault& fault);

// Starts the outside reporting program with `parameters` and waits for nothing: Windows
// ShellExecute "open" of "errorrpt.exe", shown normally; Linux "errorrpt" found on the
// program search path, started with the text as its one argument. Nothing happens when it
// cannot be found.
void StartReporter(const char* parameters);

}  // namespace platform::crash
