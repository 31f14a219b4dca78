// Crash services on Linux: fault signals caught on an alternate stack, the dump file, the
// reporter found on the program search path and started without a shell, and the death by
// the original signal, and the dump's line (or why there is none) in the product's log.
// Everything the handler calls is async-signal-safe; what needs the C library's locks (the
// time zone, the environment, the log's path) is read beforehand.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/linux/fault_linux.h"
#include "platform/product_log.h"

extern char** environ;

namespace platform::crash {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr std::size_t kSignalCount = sizeof kSignals / sizeof kSignals[0];
constexpr std::size_t kAlternateStackBytes = 256 * 1024;
constexpr char kReporter[] = "errorrpt";

Filter g_filter = nullptr;
bool g_installed = false;
struct sigaction g_previous[kSignalCount];
long g_utcOffsetSeconds = 0;
// The program search path, copied at start: the environment is not read in the handler.
char g_searchPath[8192];
// The product's log and its previous file, found at start; empty when there is none.
char g_logPath[kPathCapacity];
char g_previousLogPath[kPathCapacity];

std::size_t IndexOf(int signal) {
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    if (kSignals[i] == signal) return i;
  }
  return kSignalCount;
}

// Dies of the signal: its default action, taken at once.
[[noreturn]] void DieOf(int signal) {
  struct sigaction defaultAction{};
  defaultAction.sa_handler = SIG_DFL;
  sigemptyset(&defaultAction.sa_mask);
  sigaction(signal, &defaultAction, nullptr);
  syscall(SYS_tgkill, getpid(), syscall(SYS_gettid), signal);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  _exit(128 + signal);
}

void Handle(int signal, siginfo_t* info, void* context) {
  const int savedErrno = errno;
  const Fault fault{signal, info, static_cast<const ucontext_t*>(context)};
  if (g_filter != nullptr) g_filter(fault);
  errno = savedErrno;
  DieOf(signal);
}

void SetAlternateStack() {
  stack_t current{};
  if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0) return;  // one is set
  // One guard page below the stack, so that running over it faults at once.
  const long page = sysconf(_SC_PAGESIZE);
  const std::size_t guard = page > 0 ? static_cast<std::size_t>(page) : 4096;
  void* memory = mmap(nullptr, kAlternateStackBytes + guard, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return;
  mprotect(memory, guard, PROT_NONE);
  stack_t stack{};
  stack.ss_sp = static_cast<char*>(memory) + guard;
  stack.ss_size = kAlternateStackBytes;
  stack.ss_flags = 0;
  if (sigaltstack(&stack, nullptr) != 0) munmap(memory, kAlternateStackBytes + guard);
}

bool FindOnSearchPath(const char* name, char* path, std::size_t capacity) {
  const char* entry = g_searchPath;
  for (;;) {
    const char* end = entry;
    while (*end != '\0' && *end != ':') ++end;
    // An empty entry means the current directory.
    std::size_t length = 0;
    for (const char* c = entry; c < end && length + 1 < capacity; ++c) path[length++] = *c;
    if (length == 0) path[length++] = '.';
    if (path[length - 1] != '/' && length + 1 < capacity) path[length++] = '/';
    for (const char* c = name; *c != '\0' && length + 1 < capacity; ++c) path[length++] = *c;
    path[length] = '\0';
    struct stat status{};
    if (stat(path, &status) == 0 && S_ISREG(status.st_mode) && access(path, X_OK) == 0) return true;
    if (*end == '\0') return false;
    entry = end + 1;
  }
}

// Copies `text` into `out` when it fits with its zero; else leaves `out` empty.
void CopyPath(const std::string& text, char* out, std::size_t capacity) {
  out[0] = '\0';
  if (text.size() + 1 > capacity) return;
  text.copy(out, text.size());
  out[text.size()] = '\0';
}

// Makes the directories above the log's file, as LogEvent does (mode 0700).
void MakeLogDirectories() {
  char path[kPathCapacity];
  std::size_t length = 0;
  for (; g_logPath[length] != '\0'; ++length) path[length] = g_logPath[length];
  path[length] = '\0';
  for (std::size_t i = 1; i < length; ++i) {
    if (path[i] != '/') continue;
    path[i] = '\0';
    mkdir(path, 0700);
    path[i] = '/';
  }
}

bool WriteAll(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t written = write(fd, bytes, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
  return true;
}

// Appends a finished line to the log, under the log's size limit: a log the line would
// take past it becomes the previous file first, as LogEvent does.
void AppendToLog(const char* line, std::size_t length) {
  MakeLogDirectories();
  constexpr int kFlags = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC;
  int fd = open(g_logPath, kFlags, 0666);
  if (fd < 0) return;
  struct stat status{};
  if (fstat(fd, &status) == 0 && status.st_size > 0 &&
      static_cast<std::uint64_t>(status.st_size) + length > kProductLogLimit && g_previousLogPath[0] != '\0') {
    close(fd);
    rename(g_logPath, g_previousLogPath);
    fd = open(g_logPath, kFlags, 0666);
    if (fd < 0) return;
  }
  WriteAll(fd, line, length);
  close(fd);
}

// The full name of the file open as `fd`, as the system knows it; false when it cannot tell.
bool OpenFilePath(int fd, char (&path)[kPathCapacity]) {
  char link[32] = "/proc/self/fd/";
  std::size_t end = 14;
  char digits[12];
  std::size_t count = 0;
  for (unsigned value = static_cast<unsigned>(fd); count == 0 || value > 0; value /= 10) {
    digits[count++] = static_cast<char>('0' + value % 10);
  }
  while (count > 0) link[end++] = digits[--count];
  link[end] = '\0';
  const ssize_t length = readlink(link, path, sizeof path - 1);
  if (length <= 0) return false;
  path[length] = '\0';
  return true;
}

// Appends "what: why" to the log, stamped with the local time.
void LogCrashLine(const char* what, const char* why) {
  if (g_logPath[0] == '\0') return;
  const CivilTime now = LocalTimeNow();
  char stamp[kLogTimestampSize];
  FormatLogTimestamp(now.year, now.month, now.day, now.hour, now.minute, now.second, stamp);
  char line[2 * kPathCapacity + 256];  // room for the longest `why`: two paths and a reason
  const std::size_t lineLength = LogLineInto(line, sizeof line, stamp, what, why);
  if (lineLength > 0) AppendToLog(line, lineLength);
}

// Logs why the file at `path` (open as `fd`, or -1 when it could not be opened) did not
// take the dump: "crash dump not written: FULL PATH: REASON".
void LogDumpRefused(int fd, const char* path, const char* reason) {
  char why[2 * kPathCapacity + 128];
  std::size_t length = 0;
  const auto append = [&why, &length](const char* part) {
    for (; *part != '\0' && length + 1 < sizeof why; ++part) why[length++] = *part;
  };
  char full[kPathCapacity];
  if (fd >= 0 && OpenFilePath(fd, full)) {
    append(full);
  } else {
    // A name relative to the current directory, which the system call tells without the
    // C library's help.
    if (path[0] != '/' && syscall(SYS_getcwd, full, sizeof full) > 0) {
      append(full);
      append("/");
    }
    append(path);
  }
  append(": ");
  append(reason);
  why[length] = '\0';
  LogCrashLine("crash dump not written", why);
}

// Opens the file at `path` for a dump that replaces it. Only a file this user could have
// made is emptied and written: a regular file of this user with no other name. Another
// user's file (or FIFO, or device) at the name in a shared directory keeps its bytes, and
// the open neither truncates it nor waits for a FIFO's reader before it is looked at.
int OpenReplacedDump(const char* path) {
  const int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) {
    LogDumpRefused(-1, path, errno == ELOOP ? "the name is a symbolic link" : "the file there cannot be written");
    return -1;
  }
  struct stat status{};
  const char* refused = nullptr;
  if (fstat(fd, &status) != 0) {
    refused = "the file there cannot be examined";
  } else if (!S_ISREG(status.st_mode)) {
    refused = "the file there is not a regular file";
  } else if (status.st_uid != geteuid()) {
    refused = "the file there belongs to another user";
  } else if (status.st_nlink != 1) {
    refused = "the file there has other names";
  }
  if (refused != nullptr) {
    LogDumpRefused(fd, path, refused);
    close(fd);
    return -1;
  }
  // A file of the user's own that others could read becomes the user's alone, like a new one.
  if (fcntl(fd, F_SETFL, 0) != 0 || fchmod(fd, 0600) != 0 || ftruncate(fd, 0) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

void LogDumpFile(int fd, bool whole) {
  if (g_logPath[0] == '\0') return;
  char path[kPathCapacity];
  if (!OpenFilePath(fd, path)) return;
  LogCrashLine(whole ? "crash dump written" : "crash dump incomplete", path);
}

bool InstallFaultFilter(Filter filter) {
  if (g_installed) return false;
  g_filter = filter;
  PrepareCrashServices();
  SetAlternateStack();
  struct sigaction action{};
  action.sa_sigaction = &Handle;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  // No fault signal interrupts the handler: a second fault inside it kills the process.
  sigemptyset(&action.sa_mask);
  for (int signal : kSignals) sigaddset(&action.sa_mask, signal);
  for (std::size_t i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &action, &g_previous[i]);
  g_installed = true;
  return true;
}

void PrepareCrashServices() {
  const time_t now = time(nullptr);
  tm local{};
  if (localtime_r(&now, &local) != nullptr) g_utcOffsetSeconds = local.tm_gmtoff;
  const char* searchPath = getenv("PATH");
  if (searchPath == nullptr) searchPath = "/bin:/usr/bin";
  std::size_t length = 0;
  for (; searchPath[length] != '\0' && length + 1 < sizeof g_searchPath; ++length) {
    g_searchPath[length] = searchPath[length];
  }
  g_searchPath[length] = '\0';
  const std::string log = ProductLogPath();
  CopyPath(log, g_logPath, sizeof g_logPath);
  CopyPath(log.empty() ? log : log + ".1", g_previousLogPath, sizeof g_previousLogPath);
}

std::uint64_t CurrentThreadId() { return static_cast<std::uint64_t>(syscall(SYS_gettid)); }

void EndProcessNow() { _exit(128 + SIGKILL); }

void WaitForever() {
  for (;;) pause();
}

CivilTime LocalTimeNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return CivilTimeFromSeconds(static_cast<std::int64_t>(now.tv_sec) + g_utcOffsetSeconds);
}

bool FileExists(const char* path) {
  struct stat status{};
  return stat(path, &status) == 0;
}

bool LoadDumpWriter(const char*) { return true; }

CreateResult CreateDumpFile(const char* path, CreateMode mode, DumpFile& file) {
  // A symbolic link at the name is never followed: replacing the last name must not write
  // the process's memory into whatever file the link points to. The dump holds the
  // process's memory: for the user alone.
  if (mode == CreateMode::replace) {
    const int fd = OpenReplacedDump(path);
    if (fd < 0) return CreateResult::failed;
    file.handle = fd;
    return CreateResult::created;
  }
  const int fd = open(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return errno == EEXIST ? CreateResult::alreadyExists : CreateResult::failed;
  file.handle = fd;
  return CreateResult::created;
}

void CloseDumpFile(DumpFile& file) {
  if (!file.valid()) return;
  close(static_cast<int>(file.handle));
  file.handle = -1;
}

void CallPreviousHandler(const Fault& fault) {
  const std::size_t index = IndexOf(fault.signal);
  if (index == kSignalCount) return;
  const struct sigaction& previous = g_previous[index];
  if ((previous.sa_flags & SA_SIGINFO) != 0) {
    if (previous.sa_sigaction != nullptr) {
      previous.sa_sigaction(fault.signal, const_cast<siginfo_t*>(fault.info), const_cast<ucontext_t*>(fault.context));
    }
  } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
    previous.sa_handler(fault.signal);
  }
}

void StartReporter(const char* parameters) {
  char path[kPathCapacity];
  if (!FindOnSearchPath(kReporter, path, sizeof path)) return;
  // A bare fork: the C library's fork handlers may take locks the crashed thread holds.
  const long child = syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0);
  if (child != 0) return;
  // The reporter starts with no signal blocked (the handler's mask would be inherited).
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  char* const arguments[] = {const_cast<char*>(kReporter), const_cast<char*>(parameters), nullptr};
  execve(path, arguments, environ);
  _exit(127);
}

}  // namespace platform::crash
