// A minidump of this process written from inside the fault handler: the format Windows
// writes, with the streams Linux writers add (memory map, process status, command line),
// so one kind of file serves both builds and lldb reads it ("lldb -c"). As the field's
// tools expect: the executable is the first module, shared libraries are named by their
// SONAME (the name symbol files are filed under), the memory map is also given as a
// memory-info list, and the process's times are in the misc-info stream.
//
// Runs in a signal handler while other threads may go on: no allocation (fixed static
// tables), no locks, async-signal-safe calls only; memory is read with process_vm_readv or
// written straight from memory by write(), so a page that vanished is never a second fault.
#include <fcntl.h>
#include <sched.h>
#include <sys/auxv.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include "platform/linux/fault_linux.h"
#include "platform/linux/minidump_format.h"
#include "platform/linux/proc_self.h"

namespace platform::crash {
namespace {

namespace md = minidump;

constexpr std::size_t kMaxThreads = 512;
constexpr std::size_t kMaxModules = 1024;
constexpr std::size_t kMaxBuildId = 64;
constexpr std::size_t kMaxSoname = 256;
// Stack kept per thread: the faulting thread's more, for a deep backtrace.
constexpr std::uint64_t kFaultingStackBytes = 1024 * 1024;
constexpr std::uint64_t kOtherStackBytes = 256 * 1024;
constexpr std::uint64_t kAllStacksBytes = 64 * 1024 * 1024;
// Below the stack pointer: the red zone leaf functions use.
constexpr std::uint64_t kRedZone = 128;
// The most unmapped space between two segments of one image.
constexpr std::uint64_t kMaxSegmentGap = 64 * 1024 * 1024;

char g_maps[4 * 1024 * 1024];
char g_procText[64 * 1024];
std::uint32_t g_threadIds[kMaxThreads];
md::Thread g_threads[kMaxThreads];
md::MemoryDescriptor g_memory[kMaxThreads];

struct ModuleEntry {
  std::uint64_t base;
  std::uint64_t end;
  std::uint64_t inode;
  const char* path;
  std::size_t pathLength;
};
ModuleEntry g_moduleEntries[kMaxModules];
char g_moduleName[4096 + kMaxSoname];
md::Module g_modules[kMaxModules];

#if defined(__x86_64__)
md::amd64::Context g_context;
constexpr std::uint16_t kArchitecture = md::arch::amd64;
#elif defined(__aarch64__)
constexpr std::uint16_t kArchitecture = md::arch::arm64;
#elif defined(__i386__)
constexpr std::uint16_t kArchitecture = md::arch::x86;
#elif defined(__arm__)
constexpr std::uint16_t kArchitecture = md::arch::arm;
#else
constexpr std::uint16_t kArchitecture = md::arch::unknown;
#endif

std::size_t Length(const char* text) {
  std::size_t length = 0;
  while (text[length] != '\0') ++length;
  return length;
}

// Sequential writing with a small buffer; remembers whether anything failed.
class DumpWriter {
 public:
  explicit DumpWriter(int fd) : fd_(fd) {}

  std::uint32_t Rva() const { return static_cast<std::uint32_t>(offset_ + used_); }
  bool ok() const { return ok_; }

  void Write(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
      if (used_ == sizeof buffer_) Flush();
      std::size_t chunk = sizeof buffer_ - used_;
      if (chunk > size) chunk = size;
      std::memcpy(buffer_ + used_, bytes, chunk);
      used_ += chunk;
      bytes += chunk;
      size -= chunk;
    }
  }

  void Zeros(std::size_t size) {
    static const char zeros[256] = {};
    while (size > 0) {
      const std::size_t chunk = size < sizeof zeros ? size : sizeof zeros;
      Write(zeros, chunk);
      size -= chunk;
    }
  }

  void Align(std::size_t alignment) {
    const std::size_t rest = Rva() % alignment;
    if (rest != 0) Zeros(alignment - rest);
  }

  // Copies process memory straight to the file; what cannot be read is written as zeros,
  // so the layout holds whatever happens to the memory meanwhile.
  void WriteMemory(std::uint64_t address, std::size_t size) {
    Flush();
    while (size > 0 && ok_) {
      const ssize_t written = write(fd_, reinterpret_cast<const void*>(static_cast<std::uintptr_t>(address)), size);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        // Unreadable from here on (or a write error, which Zeros will report).
        Zeros(size);
        Flush();
        return;
      }
      offset_ += static_cast<std::uint64_t>(written);
      address += static_cast<std::uint64_t>(written);
      size -= static_cast<std::size_t>(written);
    }
  }

  void Flush() {
    std::size_t done = 0;
    while (done < used_ && ok_) {
      const ssize_t written = write(fd_, buffer_ + done, used_ - done);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) ok_ = false;
      else done += static_cast<std::size_t>(written);
    }
    offset_ += used_;
    used_ = 0;
  }

  void WriteAt(std::uint64_t offset, const void* data, std::size_t size) {
    if (pwrite(fd_, data, size, static_cast<off_t>(offset)) != static_cast<ssize_t>(size)) ok_ = false;
  }

  // A text as a MINIDUMP_STRING (UTF-16 with its byte length first); answers its RVA.
  std::uint32_t WriteString(const char* text, std::size_t length) {
    Align(4);
    const std::uint32_t rva = Rva();
    std::uint32_t units = 0;
    ForEachUtf16(text, length, [&](std::uint16_t) { ++units; });
    const std::uint32_t bytes = units * 2;
    Write(&bytes, sizeof bytes);
    ForEachUtf16(text, length, [&](std::uint16_t unit) { Write(&unit, sizeof unit); });
    const std::uint16_t terminator = 0;
    Write(&terminator, sizeof terminator);
    return rva;
  }

 private:
  // Decodes UTF-8 (malformed bytes become U+FFFD) and hands out UTF-16 code units.
  template <class Sink>
  static void ForEachUtf16(const char* text, std::size_t length, Sink sink) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    std::size_t i = 0;
    while (i < length) {
      std::uint32_t code = 0xfffd;
      std::size_t extra = 0;
      const unsigned char lead = bytes[i];
      if (lead < 0x80) code = lead;
      else if ((lead & 0xe0) == 0xc0) { code = lead & 0x1fu; extra = 1; }
      else if ((lead & 0xf0) == 0xe0) { code = lead & 0x0fu; extra = 2; }
      else if ((lead & 0xf8) == 0xf0) { code = lead & 0x07u; extra = 3; }
      bool valid = lead < 0x80 || extra > 0;
      for (std::size_t k = 1; valid && k <= extra; ++k) {
        if (i + k >= length || (bytes[i + k] & 0xc0) != 0x80) valid = false;
        else code = (code << 6) | (bytes[i + k] & 0x3fu);
      }
      if (!valid) {
        code = 0xfffd;
        extra = 0;
      }
      i += extra + 1;
      if (code >= 0x10000) {
        code -= 0x10000;
        sink(static_cast<std::uint16_t>(0xd800 + (code >> 10)));
        sink(static_cast<std::uint16_t>(0xdc00 + (code & 0x3ff)));
      } else {
        sink(static_cast<std::uint16_t>(code));
      }
    }
  }

  int fd_;
  std::uint64_t offset_ = 0;
  char buffer_[16 * 1024];
  std::size_t used_ = 0;
  bool ok_ = true;
};

// The streams, in the order of the directory.
enum StreamIndex {
  kSystemInfo,
  kMiscInfo,
  kThreadList,
  kMemoryInfoList,
  kMemoryList,
  kModuleList,
  kException,
  kLinuxMaps,
  kLinuxProcStatus,
  kLinuxCmdLine,
  kUserStream,
  kStreamCount
};

struct Dump {
  md::Directory directory[kStreamCount] = {};
  std::size_t mapsLength = 0;
  std::size_t threadCount = 0;
  std::size_t moduleCount = 0;
  std::uint64_t stackBytes = 0;
  md::Location faultingContext = {};
};

void PutStream(Dump& dump, StreamIndex index, std::uint32_t type, std::uint32_t rva, std::uint32_t size) {
  dump.directory[index].streamType = type;
  dump.directory[index].location.rva = rva;
  dump.directory[index].location.dataSize = size;
}

void ParseRelease(const char* release, std::uint32_t numbers[3]) {
  std::size_t part = 0;
  for (const char* c = release; *c != '\0' && part < 3; ++c) {
    if (*c >= '0' && *c <= '9') numbers[part] = numbers[part] * 10 + static_cast<std::uint32_t>(*c - '0');
    else if (*c == '.') ++part;
    else break;
  }
}

// The n-th blank-separated field of /proc/self/stat counting from 1, for fields after the
// command name (which may hold blanks itself, so counting starts after its ")").
bool StatField(const char* stat, std::size_t length, unsigned field, std::uint64_t& value) {
  std::size_t p = length;
  while (p > 0 && stat[p - 1] != ')') --p;
  if (p == 0) return false;
  unsigned current = 2;  // the ")" ends field 2
  while (p < length && current < field) {
    if (stat[p] == ' ') ++current;
    ++p;
  }
  if (current != field || p >= length || stat[p] < '0' || stat[p] > '9') return false;
  value = 0;
  for (; p < length && stat[p] >= '0' && stat[p] <= '9'; ++p) value = value * 10 + static_cast<std::uint64_t>(stat[p] - '0');
  return true;
}

// When the process started (seconds since 1970) and the processor time it has used in user
// and kernel mode (whole seconds), from /proc/self/stat.
bool ProcessTimes(md::MiscInfo& misc) {
  const long length = procfs::ReadWholeFile("/proc/self/stat", g_procText, sizeof g_procText);
  const unsigned long ticks = getauxval(AT_CLKTCK);
  std::uint64_t user = 0, kernel = 0, start = 0;
  if (length <= 0 || ticks == 0 || !StatField(g_procText, static_cast<std::size_t>(length), 14, user) ||
      !StatField(g_procText, static_cast<std::size_t>(length), 15, kernel) ||
      !StatField(g_procText, static_cast<std::size_t>(length), 22, start)) {
    return false;
  }
  // The start is counted in ticks since boot: the wall clock now, less the time since then.
  timespec now{}, sinceBoot{};
  if (clock_gettime(CLOCK_REALTIME, &now) != 0 || clock_gettime(CLOCK_BOOTTIME, &sinceBoot) != 0) return false;
  const std::uint64_t startedAfterBoot = start / ticks;
  const auto boot = static_cast<std::uint64_t>(now.tv_sec - sinceBoot.tv_sec);
  misc.processCreateTime = static_cast<std::uint32_t>(boot + startedAfterBoot);
  misc.processUserTime = static_cast<std::uint32_t>(user / ticks);
  misc.processKernelTime = static_cast<std::uint32_t>(kernel / ticks);
  return true;
}

void WriteSystemInfo(DumpWriter& out, Dump& dump) {
  md::SystemInfo info{};
  info.processorArchitecture = kArchitecture;
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  const int processors = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
  info.numberOfProcessors = static_cast<std::uint8_t>(processors > 255 ? 255 : processors);
  info.productType = 1;  // a workstation
  info.platformId = md::kPlatformLinux;
#if defined(__x86_64__) || defined(__i386__)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(0, &eax, &ebx, &ecx, &edx)) {
    info.cpu[0] = ebx;
    info.cpu[1] = edx;
    info.cpu[2] = ecx;
  }
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
    const unsigned family = (eax >> 8) & 0xf;
    const unsigned model = (eax >> 4) & 0xf;
    info.processorLevel = static_cast<std::uint16_t>(family == 0xf ? family + ((eax >> 20) & 0xff) : family);
    info.processorRevision = static_cast<std::uint16_t>(
        ((family == 0x6 || family == 0xf ? model | (((eax >> 16) & 0xf) << 4) : model) << 8) | (eax & 0xf));
    info.cpu[3] = eax;
    info.cpu[4] = edx;
  }
#endif
  // The kernel's release, version and machine as the service-pack text, as Linux
  // minidumps carry them.
  utsname names{};
  char text[sizeof names.release + sizeof names.version + sizeof names.machine + 4] = "Linux";
  if (uname(&names) == 0) {
    std::uint32_t release[3] = {};
    ParseRelease(names.release, release);
    info.majorVersion = release[0];
    info.minorVersion = release[1];
    info.buildNumber = release[2];
    char* p = text;
    const char* const parts[] = {names.release, " ", names.version, " ", names.machine};
    for (const char* part : parts) {
      for (; *part != '\0'; ++part) *p++ = *part;
    }
    *p = '\0';
  }
  info.csdVersionRva = out.WriteString(text, Length(text));
  out.Align(8);
  PutStream(dump, kSystemInfo, md::stream::systemInfo, out.Rva(), sizeof info);
  out.Write(&info, sizeof info);

  md::MiscInfo misc{};
  misc.sizeOfInfo = sizeof misc;
  misc.flags1 = md::kMiscProcessId;
  misc.processId = static_cast<std::uint32_t>(getpid());
  if (ProcessTimes(misc)) misc.flags1 |= md::kMiscProcessTimes;
  PutStream(dump, kMiscInfo, md::stream::miscInfo, out.Rva(), sizeof misc);
  out.Write(&misc, sizeof misc);
}

// Writes a register context; answers where it went.
#if defined(__x86_64__)
md::Location WriteContext(DumpWriter& out, const md::amd64::Context& context) {
  out.Align(16);
  const md::Location location{sizeof context, out.Rva()};
  out.Write(&context, sizeof context);
  return location;
}

void ContextFromSignal(const ucontext_t& signal, md::amd64::Context& context) {
  std::memset(&context, 0, sizeof context);
  const greg_t* r = signal.uc_mcontext.gregs;
  context.contextFlags = md::amd64::kControl | md::amd64::kInteger | md::amd64::kSegments;
  context.rax = static_cast<std::uint64_t>(r[REG_RAX]);
  context.rbx = static_cast<std::uint64_t>(r[REG_RBX]);
  context.rcx = static_cast<std::uint64_t>(r[REG_RCX]);
  context.rdx = static_cast<std::uint64_t>(r[REG_RDX]);
  context.rsi = static_cast<std::uint64_t>(r[REG_RSI]);
  context.rdi = static_cast<std::uint64_t>(r[REG_RDI]);
  context.rbp = static_cast<std::uint64_t>(r[REG_RBP]);
  context.rsp = static_cast<std::uint64_t>(r[REG_RSP]);
  context.r8 = static_cast<std::uint64_t>(r[REG_R8]);
  context.r9 = static_cast<std::uint64_t>(r[REG_R9]);
  context.r10 = static_cast<std::uint64_t>(r[REG_R10]);
  context.r11 = static_cast<std::uint64_t>(r[REG_R11]);
  context.r12 = static_cast<std::uint64_t>(r[REG_R12]);
  context.r13 = static_cast<std::uint64_t>(r[REG_R13]);
  context.r14 = static_cast<std::uint64_t>(r[REG_R14]);
  context.r15 = static_cast<std::uint64_t>(r[REG_R15]);
  context.rip = static_cast<std::uint64_t>(r[REG_RIP]);
  context.eFlags = static_cast<std::uint32_t>(r[REG_EFL]);
  const auto segments = static_cast<std::uint64_t>(r[REG_CSGSFS]);
  context.segCs = static_cast<std::uint16_t>(segments);
  context.segGs = static_cast<std::uint16_t>(segments >> 16);
  context.segFs = static_cast<std::uint16_t>(segments >> 32);
  context.segSs = static_cast<std::uint16_t>(segments >> 48);
  if (signal.uc_mcontext.fpregs != nullptr) {
    static_assert(sizeof(*signal.uc_mcontext.fpregs) == sizeof context.floatSave);
    std::memcpy(context.floatSave, signal.uc_mcontext.fpregs, sizeof context.floatSave);
    context.mxCsr = signal.uc_mcontext.fpregs->mxcsr;
    context.contextFlags |= md::amd64::kFloatingPoint;
  }
}

std::uint64_t StackPointerOf(const ucontext_t& signal) { return static_cast<std::uint64_t>(signal.uc_mcontext.gregs[REG_RSP]); }
#else
// Registers are written for x86-64 only; elsewhere threads carry an empty context.
md::Location WriteContext(DumpWriter& out) {
  out.Align(16);
  const std::uint32_t flags = 0;
  const md::Location location{sizeof flags, out.Rva()};
  out.Write(&flags, sizeof flags);
  return location;
}
#endif

// Writes the stack memory from just below `stackPointer` to the end of its mapping (at
// most `limit` bytes) and records it for the memory list.
md::MemoryDescriptor WriteStack(DumpWriter& out, Dump& dump, std::uint64_t stackPointer, std::uint64_t limit) {
  md::MemoryDescriptor memory{};
  procfs::Mapping mapping;
  if (stackPointer == 0 || !procfs::MappingReader::Find(g_maps, dump.mapsLength, stackPointer, mapping) ||
      !mapping.readable) {
    return memory;
  }
  std::uint64_t start = stackPointer - kRedZone;
  if (start < mapping.start || start > stackPointer) start = mapping.start;
  std::uint64_t size = mapping.end - start;
  if (size > limit) size = limit;
  if (dump.stackBytes + size > kAllStacksBytes) return memory;
  dump.stackBytes += size;
  memory.startOfMemoryRange = start;
  memory.memory.rva = out.Rva();
  memory.memory.dataSize = static_cast<std::uint32_t>(size);
  out.WriteMemory(start, static_cast<std::size_t>(size));
  return memory;
}

void WriteThreads(DumpWriter& out, Dump& dump, const Fault& fault) {
  const auto self = static_cast<std::uint32_t>(syscall(SYS_gettid));
  // The faulting thread first, with the registers the signal interrupted.
  md::Thread& faulting = g_threads[0];
  faulting = md::Thread{};
  faulting.threadId = self;
  std::uint64_t stackPointer = 0;
#if defined(__x86_64__)
  if (fault.context != nullptr) {
    ContextFromSignal(*fault.context, g_context);
    stackPointer = StackPointerOf(*fault.context);
  } else {
    std::memset(&g_context, 0, sizeof g_context);
    g_context.contextFlags = md::amd64::kContextAmd64;
  }
  faulting.threadContext = WriteContext(out, g_context);
#else
  static_cast<void>(fault);
  faulting.threadContext = WriteContext(out);
#endif
  dump.faultingContext = faulting.threadContext;
  faulting.stack = WriteStack(out, dump, stackPointer, kFaultingStackBytes);
  dump.threadCount = 1;

  // The others as far as the kernel tells without stopping them: a thread waiting in the
  // kernel shows its stack and instruction pointers, a running one only its id.
  const std::size_t count = procfs::ListThreads(g_threadIds, kMaxThreads);
  for (std::size_t i = 0; i < count && dump.threadCount < kMaxThreads; ++i) {
    if (g_threadIds[i] == self) continue;
    md::Thread& thread = g_threads[dump.threadCount++];
    thread = md::Thread{};
    thread.threadId = g_threadIds[i];
    char path[64] = "/proc/self/task/";
    char* end = procfs::FormatDecimal(path + Length(path), g_threadIds[i]);
    for (const char* tail = "/syscall"; *tail != '\0'; ++tail) *end++ = *tail;
    *end = '\0';
    std::uint64_t sp = 0, pc = 0;
    const bool waiting = procfs::ReadWholeFile(path, g_procText, sizeof g_procText) > 0 &&
                         procfs::ParseSyscallLine(g_procText, sp, pc);
#if defined(__x86_64__)
    std::memset(&g_context, 0, sizeof g_context);
    g_context.contextFlags = md::amd64::kContextAmd64;
    if (waiting) {
      g_context.contextFlags = md::amd64::kControl;
      g_context.rsp = sp;
      g_context.rip = pc;
    }
    thread.threadContext = WriteContext(out, g_context);
#else
    thread.threadContext = WriteContext(out);
#endif
    if (waiting) thread.stack = WriteStack(out, dump, sp, kOtherStackBytes);
  }

  out.Align(4);
  const std::uint32_t listRva = out.Rva();
  const auto threads = static_cast<std::uint32_t>(dump.threadCount);
  out.Write(&threads, sizeof threads);
  out.Write(g_threads, dump.threadCount * sizeof(md::Thread));
  PutStream(dump, kThreadList, md::stream::threadList, listRva,
            static_cast<std::uint32_t>(sizeof threads + dump.threadCount * sizeof(md::Thread)));

  std::uint32_t ranges = 0;
  for (std::size_t i = 0; i < dump.threadCount; ++i) {
    if (g_threads[i].stack.memory.dataSize != 0) g_memory[ranges++] = g_threads[i].stack;
  }
  const std::uint32_t memoryRva = out.Rva();
  out.Write(&ranges, sizeof ranges);
  out.Write(g_memory, ranges * sizeof(md::MemoryDescriptor));
  PutStream(dump, kMemoryList, md::stream::memoryList, memoryRva,
            static_cast<std::uint32_t>(sizeof ranges + ranges * sizeof(md::MemoryDescriptor)));
}

bool IsElfImage(std::uint64_t address) {
  char magic[4];
  return procfs::CopyOwnMemory(address, magic, sizeof magic) && magic[0] == 0x7f && magic[1] == 'E' &&
         magic[2] == 'L' && magic[3] == 'F';
}

bool SamePath(const ModuleEntry& entry, const procfs::Mapping& mapping) {
  return entry.inode == mapping.inode && entry.pathLength == mapping.pathLength &&
         std::memcmp(entry.path, mapping.path, mapping.pathLength) == 0;
}

// A library by its SONAME in the directory it was loaded from (the loader found it under
// that name, usually a link to the file the map shows); other images by their path.
std::uint32_t WriteModuleName(DumpWriter& out, const ModuleEntry& entry) {
  char soname[kMaxSoname];
  const std::size_t sonameLength = procfs::ReadSoname(entry.base, soname, sizeof soname);
  std::size_t directory = entry.pathLength;
  while (directory > 0 && entry.path[directory - 1] != '/') --directory;
  if (sonameLength == 0 || directory + sonameLength > sizeof g_moduleName) {
    return out.WriteString(entry.path, entry.pathLength);
  }
  std::memcpy(g_moduleName, entry.path, directory);
  std::memcpy(g_moduleName + directory, soname, sonameLength);
  return out.WriteString(g_moduleName, directory + sonameLength);
}

// The loaded images: a file mapped from its start that begins with an ELF header, up to the
// last mapping of the same file.
void WriteModules(DumpWriter& out, Dump& dump) {
  std::size_t count = 0;
  procfs::MappingReader reader(g_maps, dump.mapsLength);
  procfs::Mapping mapping;
  while (reader.Next(mapping)) {
    if (mapping.pathLength == 0 || mapping.path[0] != '/') continue;
    // A later mapping of a file already seen: the image's next segment when it lies just
    // after the image (alignment gaps aside); the file mapped again elsewhere (as data, say)
    // is not part of the image.
    bool known = false;
    for (std::size_t i = count; i > 0 && !known; --i) {
      ModuleEntry& entry = g_moduleEntries[i - 1];
      if (!SamePath(entry, mapping)) continue;
      known = true;
      if (mapping.offset != 0 && mapping.start >= entry.end && mapping.start - entry.end <= kMaxSegmentGap) {
        entry.end = mapping.end;
      }
    }
    if (known || mapping.offset != 0 || count == kMaxModules || !mapping.readable || !IsElfImage(mapping.start)) {
      continue;
    }
    g_moduleEntries[count++] = ModuleEntry{mapping.start, mapping.end, mapping.inode, mapping.path, mapping.pathLength};
  }

  // The executable first: the image holding the entry point.
  const std::uint64_t entryPoint = getauxval(AT_ENTRY);
  for (std::size_t i = 1; i < count; ++i) {
    if (entryPoint < g_moduleEntries[i].base || entryPoint >= g_moduleEntries[i].end) continue;
    const ModuleEntry program = g_moduleEntries[i];
    for (std::size_t k = i; k > 0; --k) g_moduleEntries[k] = g_moduleEntries[k - 1];
    g_moduleEntries[0] = program;
    break;
  }
  dump.moduleCount = count;

  for (std::size_t i = 0; i < count; ++i) {
    const ModuleEntry& entry = g_moduleEntries[i];
    md::Module& module = g_modules[i];
    module = md::Module{};
    module.baseOfImage = entry.base;
    const std::uint64_t size = entry.end - entry.base;
    module.sizeOfImage = static_cast<std::uint32_t>(size > 0xffffffffu ? 0xffffffffu : size);
    module.moduleNameRva = WriteModuleName(out, entry);
    std::uint8_t buildId[kMaxBuildId];
    const std::size_t buildIdLength = procfs::ReadBuildId(entry.base, buildId, sizeof buildId);
    if (buildIdLength > 0) {
      out.Align(4);
      module.cvRecord.rva = out.Rva();
      module.cvRecord.dataSize = static_cast<std::uint32_t>(4 + buildIdLength);
      const std::uint32_t signature = md::kCvSignatureElfBuildId;
      out.Write(&signature, sizeof signature);
      out.Write(buildId, buildIdLength);
    }
  }
  out.Align(4);
  const std::uint32_t rva = out.Rva();
  const auto modules = static_cast<std::uint32_t>(count);
  out.Write(&modules, sizeof modules);
  out.Write(g_modules, count * sizeof(md::Module));
  PutStream(dump, kModuleList, md::stream::moduleList, rva,
            static_cast<std::uint32_t>(sizeof modules + count * sizeof(md::Module)));
}

std::uint32_t ProtectionOf(const procfs::Mapping& mapping) {
  namespace mem = md::memory;
  if (mapping.executable) {
    return mapping.writable ? mem::executeReadWrite : mapping.readable ? mem::executeRead : mem::execute;
  }
  if (mapping.writable) return mem::readWrite;
  return mapping.readable ? mem::readOnly : mem::noAccess;
}

// Every mapping of the memory map as a region: its access, and whether it belongs to a
// loaded image (then allocated at the image's base), maps another file, or is private.
void WriteMemoryInfo(DumpWriter& out, Dump& dump) {
  std::uint64_t regions = 0;
  procfs::Mapping mapping;
  for (procfs::MappingReader counter(g_maps, dump.mapsLength); counter.Next(mapping);) ++regions;
  out.Align(8);
  const std::uint32_t rva = out.Rva();
  const md::MemoryInfoListHeader header{sizeof(md::MemoryInfoListHeader), sizeof(md::MemoryInfo), regions};
  out.Write(&header, sizeof header);
  procfs::MappingReader reader(g_maps, dump.mapsLength);
  for (std::uint64_t written = 0; written < regions && reader.Next(mapping); ++written) {
    md::MemoryInfo info{};
    info.baseAddress = mapping.start;
    info.allocationBase = mapping.start;
    info.regionSize = mapping.end - mapping.start;
    info.state = md::memory::commit;
    info.protect = ProtectionOf(mapping);
    info.allocationProtect = info.protect;
    info.type = mapping.inode != 0 ? md::memory::mapped : md::memory::privateMemory;
    for (std::size_t i = 0; i < dump.moduleCount; ++i) {
      const ModuleEntry& module = g_moduleEntries[i];
      if (mapping.start >= module.base && mapping.start < module.end && SamePath(module, mapping)) {
        info.type = md::memory::image;
        info.allocationBase = module.base;
        break;
      }
    }
    out.Write(&info, sizeof info);
  }
  PutStream(dump, kMemoryInfoList, md::stream::memoryInfoList, rva,
            static_cast<std::uint32_t>(sizeof header + regions * sizeof(md::MemoryInfo)));
}

void WriteException(DumpWriter& out, Dump& dump, const Fault& fault) {
  md::ExceptionStream stream{};
  stream.threadId = g_threads[0].threadId;
  // As Linux minidumps carry it: the signal as the code, its si_code as the flags, and the
  // address the kernel reported for a fault (none for a signal someone sent).
  stream.exceptionRecord.exceptionCode = static_cast<std::uint32_t>(fault.signal);
  if (fault.info != nullptr) {
    stream.exceptionRecord.exceptionFlags = static_cast<std::uint32_t>(fault.info->si_code);
    if (fault.info->si_code > 0) {
      stream.exceptionRecord.exceptionAddress = reinterpret_cast<std::uintptr_t>(fault.info->si_addr);
    }
  }
  stream.threadContext = dump.faultingContext;
  out.Align(8);
  PutStream(dump, kException, md::stream::exception, out.Rva(), sizeof stream);
  out.Write(&stream, sizeof stream);
}

void WriteText(DumpWriter& out, Dump& dump, StreamIndex index, std::uint32_t type, const char* text, std::size_t length) {
  PutStream(dump, index, type, out.Rva(), static_cast<std::uint32_t>(length));
  out.Write(text, length);
}

}  // namespace

bool WriteDump(DumpFile file, const Fault& fault) {
  if (!file.valid()) return false;
  DumpWriter out(static_cast<int>(file.handle));
  Dump dump;
  const long maps = procfs::ReadWholeFile("/proc/self/maps", g_maps, sizeof g_maps);
  dump.mapsLength = maps > 0 ? static_cast<std::size_t>(maps) : 0;

  // The header and the directory are written last, over this space.
  out.Zeros(sizeof(md::Header) + sizeof dump.directory);
  WriteSystemInfo(out, dump);
  WriteThreads(out, dump, fault);
  WriteModules(out, dump);
  WriteMemoryInfo(out, dump);
  WriteException(out, dump, fault);
  WriteText(out, dump, kLinuxMaps, md::stream::linuxMaps, g_maps, dump.mapsLength);
  long length = procfs::ReadWholeFile("/proc/self/status", g_procText, sizeof g_procText);
  WriteText(out, dump, kLinuxProcStatus, md::stream::linuxProcStatus, g_procText,
            length > 0 ? static_cast<std::size_t>(length) : 0);
  length = procfs::ReadWholeFile("/proc/self/cmdline", g_procText, sizeof g_procText);
  WriteText(out, dump, kLinuxCmdLine, md::stream::linuxCmdLine, g_procText,
            length > 0 ? static_cast<std::size_t>(length) : 0);
  PutStream(dump, kUserStream, md::stream::launcherUser, out.Rva(), 0);
  out.Flush();

  md::Header header{};
  header.signature = md::kSignature;
  header.version = md::kVersion;
  header.numberOfStreams = kStreamCount;
  header.streamDirectoryRva = sizeof header;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  header.timeDateStamp = static_cast<std::uint32_t>(now.tv_sec);
  out.WriteAt(0, &header, sizeof header);
  out.WriteAt(sizeof header, dump.directory, sizeof dump.directory);
  const bool whole = out.ok();
  LogDumpFile(static_cast<int>(file.handle), whole);
  return whole;
}

}  // namespace platform::crash
