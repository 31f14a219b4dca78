// A small program with the crash handler installed as the launcher installs it, for the
// cases the launcher itself cannot be brought to: a handler installed before ours, a fault
// inside the handler, a fault of the program's own code, threads waiting beside the
// faulting one.
//
//   crash_probe wait         waiting threads beside the main one; crashed from outside
//   crash_probe null         writes through a null pointer
//   crash_probe abort        aborts (Linux)
//   crash_probe previous     a handler installed before ours notes, when called, which dump
//                            files exist and their sizes (previous.txt in the current directory)
//   crash_probe previous-faults  that earlier handler faults itself
//
// Prints "ready" (and flushes) once the handler is installed and the threads run.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/crash_handler.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

bool g_previousFaults = false;
// An address in the never-mapped first page, not 0, so the dump's fault address shows it
// was recorded; read at run time, so the compiler cannot see the fault coming.
int* volatile g_nowhere = reinterpret_cast<int*>(0x40);

// Which dump files exist now, with their sizes.
std::string DumpFilesNow() {
  std::string listing;
#ifdef _WIN32
  WIN32_FIND_DATAA found{};
  const HANDLE search = FindFirstFileA("*.dmp", &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      listing += std::string(found.cFileName) + " " + std::to_string(found.nFileSizeLow) + "\n";
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
#else
  if (DIR* directory = opendir(".")) {
    while (const dirent* entry = readdir(directory)) {
      const std::string name = entry->d_name;
      struct stat status{};
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dmp") == 0 && stat(name.c_str(), &status) == 0) {
        listing += name + " " + std::to_string(status.st_size) + "\n";
      }
    }
    closedir(directory);
  }
#endif
  return listing;
}

void NotePreviousCall() {
  if (FILE* note = std::fopen("previous.txt", "w")) {
    std::fputs(DumpFilesNow().c_str(), note);
    std::fclose(note);
  }
  if (g_previousFaults) *g_nowhere = 2;
}

#ifdef _WIN32
LONG WINAPI PreviousFilter(EXCEPTION_POINTERS*) {
  NotePreviousCall();
  return EXCEPTION_CONTINUE_SEARCH;
}
void InstallPrevious() { SetUnhandledExceptionFilter(&PreviousFilter); }
void WaitForever() { Sleep(INFINITE); }
#else
void PreviousHandler(int) { NotePreviousCall(); }
void InstallPrevious() {
  struct sigaction action{};
  action.sa_handler = &PreviousHandler;
  sigemptyset(&action.sa_mask);
  sigaction(SIGSEGV, &action, nullptr);
}
void WaitForever() {
  for (;;) pause();
}
#endif

[[gnu::noinline]] void WriteThroughNull() { *g_nowhere = 1; }

[[gnu::noinline]] void WaitingThread() { WaitForever(); }

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "previous" || mode == "previous-faults") {
    g_previousFaults = mode == "previous-faults";
    InstallPrevious();
  }
  app::InstallCrashHandler();

  std::vector<std::thread> threads;
  if (mode == "wait") {
    for (int i = 0; i < 3; ++i) threads.emplace_back(&WaitingThread);
  }
  std::puts("ready");
  std::fflush(stdout);

  if (mode == "null" || mode == "previous" || mode == "previous-faults") WriteThroughNull();
#ifndef _WIN32
  if (mode == "abort") abort();
#endif
  if (mode == "wait") WaitForever();
  std::fprintf(stderr, "crash_probe: unknown mode '%s'\n", mode.c_str());
  return 2;
}
