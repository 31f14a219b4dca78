#include "app/crash_handler.h"

#include <atomic>
#include <string>

#include "app/crash_dump_name.h"
#include "platform/files.h"
#include "platform/path_names.h"

namespace app {
namespace {

namespace crash = platform::crash;

// Set once at install; the filter only reads them.
char g_executableDirectory[crash::kPathCapacity];
char g_dumpName[crash::kPathCapacity];
bool g_installed = false;

// The thread that is writing the report, 0 while none is.
std::atomic<std::uint64_t> g_reportingThread{0};
static_assert(std::atomic<std::uint64_t>::is_always_lock_free, "the filter may not take locks");

}  // namespace

void InstallCrashHandler() {
  const std::string executable = platform::ExecutablePath();
  SplitExecutablePath(executable.c_str(), platform::kPathSeparators, g_executableDirectory, sizeof g_executableDirectory,
                      g_dumpName, sizeof g_dumpName);
  if (!g_installed) {
    g_installed = crash::InstallFaultFilter(&CrashFilter);
  } else {
    crash::PrepareCrashServices();
  }
}

void CrashFilter(const crash::Fault& fault) {
  const std::uint64_t self = crash::CurrentThreadId();
  std::uint64_t reporting = 0;
  if (!g_reportingThread.compare_exchange_strong(reporting, self)) {
    if (reporting == self) crash::EndProcessNow();  // faulted while reporting: no loop
    crash::WaitForever();                           // the reporting thread ends the process
  }

  // The time suffix is formed first, so the reporter hears of the crash's time even when
  // no dump can be written.
  char suffix[kDumpSuffixLength + 1];
  FormatDumpSuffix(crash::LocalTimeNow(), suffix, sizeof suffix);

  if (crash::LoadDumpWriter(g_executableDirectory)) {
    char fileName[crash::kPathCapacity] = {};
    AppendText(fileName, sizeof fileName, g_dumpName);
    crash::DumpFile file;
    if (suffix[0] != '\0' && AppendText(fileName, sizeof fileName, suffix) &&
        CreateNumberedDumpFile(fileName, DumpFileSystem{&crash::FileExists, &crash::CreateDumpFile}, file)) {
      crash::WriteDump(file, fault);
      crash::CloseDumpFile(file);
    }
  }

  crash::CallPreviousHandler(fault);
  crash::StartReporter(suffix);
}

}  // namespace app
