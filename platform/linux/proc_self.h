#pragma once
// Reading what the kernel tells about this process (/proc/self) and its own memory, for
// the crash handler: no allocation, no locks, async-signal-safe system calls only, and
// never a fault on memory that is not there.
#include <cstddef>
#include <cstdint>

namespace platform::procfs {

// Reads the whole file into `buffer`, zero-terminated; answers the bytes read (cut to
// capacity - 1), or -1 when it cannot be opened.
long ReadWholeFile(const char* path, char* buffer, std::size_t capacity);

// One line of /proc/<pid>/maps.
struct Mapping {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  std::uint64_t offset = 0;
  std::uint64_t inode = 0;
  bool readable = false;
  bool writable = false;
  bool executable = false;
  bool shared = false;
  const char* path = nullptr;  // the rest of the line ("" for anonymous memory), not terminated
  std::size_t pathLength = 0;
};
bool ParseMapping(const char* line, std::size_t length, Mapping& mapping);

// Walks the lines of a maps text: `next` is where the following line starts.
class MappingReader {
 public:
  MappingReader(const char* text, std::size_t length) : text_(text), length_(length) {}
  // Answers false at the end; lines that cannot be parsed are skipped.
  bool Next(Mapping& mapping);
  // The mapping holding `address`, if any (searches the whole text).
  static bool Find(const char* text, std::size_t length, std::uint64_t address, Mapping& mapping);

 private:
  const char* text_;
  std::size_t length_;
  std::size_t position_ = 0;
};

// /proc/self/task/<tid>/syscall of a thread waiting in the kernel: its stack and
// instruction pointers. False for a running thread.
bool ParseSyscallLine(const char* text, std::uint64_t& stackPointer, std::uint64_t& instructionPointer);

// Copies memory of this process; false when any of it cannot be read.
bool CopyOwnMemory(std::uint64_t address, void* out, std::size_t size);

// The GNU build id of the ELF image mapped at `base` (from its program headers' notes);
// answers its length, 0 when there is none.
std::size_t ReadBuildId(std::uint64_t base, std::uint8_t* out, std::size_t capacity);

// The SONAME of the ELF image mapped at `base` (from its dynamic section), zero-terminated,
// at most capacity - 1 bytes; answers its length, 0 when it has none (a program).
std::size_t ReadSoname(std::uint64_t base, char* out, std::size_t capacity);

// Writes `value` in decimal, zero-terminated; answers the end of the digits.
char* FormatDecimal(char* out, std::uint64_t value);

// Lists the thread ids of this process into `ids`; answers how many (at most capacity).
std::size_t ListThreads(std::uint32_t* ids, std::size_t capacity);

}  // namespace platform::procfs
