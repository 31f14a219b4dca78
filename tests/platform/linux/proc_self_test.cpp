// What the Linux crash handler reads about its own process: memory map lines, the state of
// waiting threads, memory that may not be there, the build ids of loaded images.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/linux/proc_self.h"

namespace {

using platform::procfs::Mapping;

// The fields of a maps line are address range, permissions, offset, device, inode and path. The
// path may hold spaces and " (deleted)", the padding before it is skipped, and a line without one
// gives an empty path. An empty line, text that is not a map line, an end below the start, or a
// line cut off inside the permissions is refused.
TEST(Maps, LinesOfEveryKind) {
  struct Case {
    const char* line;
    bool parses;
    std::uint64_t start, end, offset, inode;
    bool readable, executable;
    const char* path;
  };
  const Case cases[] = {
      {"55d4c1a00000-55d4c1a2c000 r--p 00000000 08:01 1837043                    /usr/bin/launcher", true,
       0x55d4c1a00000, 0x55d4c1a2c000, 0, 1837043, true, false, "/usr/bin/launcher"},
      {"7f1c2e828000-7f1c2e99d000 r-xp 00028000 fe:01 3148106  /usr/lib/x86_64-linux-gnu/libc.so.6", true,
       0x7f1c2e828000, 0x7f1c2e99d000, 0x28000, 3148106, true, true, "/usr/lib/x86_64-linux-gnu/libc.so.6"},
      {"7ffd1b2f0000-7ffd1b311000 rw-p 00000000 00:00 0                          [stack]", true, 0x7ffd1b2f0000,
       0x7ffd1b311000, 0, 0, true, false, "[stack]"},
      {"7f1c2e600000-7f1c2e601000 ---p 00000000 00:00 0 ", true, 0x7f1c2e600000, 0x7f1c2e601000, 0, 0, false, false,
       ""},
      {"7f00-7f10 r--p 00000000 08:01 12 /tmp/my games/launcher (deleted)", true, 0x7f00, 0x7f10, 0, 12, true, false,
       "/tmp/my games/launcher (deleted)"},
      {"ffffffffff600000-ffffffffff601000 --xp 00000000 00:00 0                  [vsyscall]", true,
       0xffffffffff600000, 0xffffffffff601000, 0, 0, false, true, "[vsyscall]"},
      {"", false},
      {"garbage", false},
      {"7f10-7f00 r--p 00000000 08:01 12 /backwards", false},
      {"7f00-7f10 r-", false},
  };
  for (const Case& c : cases) {
    Mapping mapping;
    // The line is passed with its length, and the path comes back as a pointer and a length, so no
    // terminator is relied on.
    const bool parsed = platform::procfs::ParseMapping(c.line, std::strlen(c.line), mapping);
    ASSERT_EQ(parsed, c.parses) << c.line;
    // After a refused line the fields promise nothing, so they are not compared.
    if (!parsed) continue;
    EXPECT_EQ(mapping.start, c.start) << c.line;
    EXPECT_EQ(mapping.end, c.end) << c.line;
    EXPECT_EQ(mapping.offset, c.offset) << c.line;
    EXPECT_EQ(mapping.inode, c.inode) << c.line;
    EXPECT_EQ(mapping.readable, c.readable) << c.line;
    EXPECT_EQ(mapping.executable, c.executable) << c.line;
    EXPECT_EQ(std::string(mapping.path, mapping.pathLength), c.path) << c.line;
  }
}

// "w" in the permissions marks a writable mapping; "s" in the fourth place marks a shared one, and
// "p" a private one.
TEST(Maps, WritableAndSharedMappings) {
  const struct {
    const char* line;
    bool writable, shared;
  } cases[] = {
      {"7f00-7f10 rw-p 00000000 00:00 0 ", true, false},
      {"7f00-7f10 r--s 00000000 08:01 12 /dev/shm/x", false, true},
      {"7f00-7f10 rwxs 00000000 00:00 0 ", true, true},
      {"7f00-7f10 r-xp 00000000 08:01 12 /usr/bin/x", false, false},
  };
  for (const auto& c : cases) {
    Mapping mapping;
    ASSERT_TRUE(platform::procfs::ParseMapping(c.line, std::strlen(c.line), mapping)) << c.line;
    EXPECT_EQ(mapping.writable, c.writable) << c.line;
    EXPECT_EQ(mapping.shared, c.shared) << c.line;
  }
}

// The SONAME as binutils reads it from the file; empty when it has none.
std::string SonameFromFile(const std::string& path) {
  const std::string command = "readelf -d '" + path + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string output;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  pclose(pipe);
  const std::size_t at = output.find("Library soname: [");
  if (at == std::string::npos) return {};
  return output.substr(at + 17, output.find(']', at) - at - 17);
}

TEST(Soname, OfEveryImageMappedHere) {
  // The 1 MiB buffer is static so that it does not sit on the test's stack.
  static char text[1 << 20];
  const long length = platform::procfs::ReadWholeFile("/proc/self/maps", text, sizeof text);
  ASSERT_GT(length, 0);
  platform::procfs::MappingReader reader(text, static_cast<std::size_t>(length));
  Mapping mapping;
  std::size_t libraries = 0;
  bool program = false;
  char self[4096] = {};
  ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
  while (reader.Next(mapping)) {
    const std::string path(mapping.path, mapping.pathLength);
    // Only readable file mappings at offset 0 are taken, since those begin with the file's ELF
    // header, and reading the header below from an unreadable mapping would fault.
    if (mapping.offset != 0 || path.empty() || path[0] != '/' || !mapping.readable) continue;
    char magic[4] = {};
    // The first four bytes are read straight from the process's own memory to check for the ELF
    // magic.
    std::memcpy(magic, reinterpret_cast<const void*>(static_cast<std::uintptr_t>(mapping.start)), sizeof magic);
    if (std::memcmp(magic, "\x7f" "ELF", 4) != 0) continue;
    char soname[256];
    const std::size_t size = platform::procfs::ReadSoname(mapping.start, soname, sizeof soname);
    EXPECT_EQ(std::string(soname, size), SonameFromFile(path)) << path;
    // Only images that report a SONAME count towards `libraries`.
    libraries += size > 0;
    program = program || path == self;
  }
  EXPECT_TRUE(program);
  EXPECT_GE(libraries, 2u);  // libc and libstdc++ at least
  // Anonymous memory has no ELF header, so no SONAME.
  char shortName[4];
  int onStack = 0;
  // The address of a stack variable points into memory with no ELF header, so no SONAME is found
  // there.
  EXPECT_EQ(platform::procfs::ReadSoname(reinterpret_cast<std::uintptr_t>(&onStack), shortName, sizeof shortName), 0u);
}

// Find picks the mapping whose range contains the address. A local variable lies in "[stack]",
// while address 8 lies in no mapping, so that lookup fails.
TEST(Maps, FindsTheMappingOfAnAddressInThisProcess) {
  static char text[1 << 20];
  const long length = platform::procfs::ReadWholeFile("/proc/self/maps", text, sizeof text);
  ASSERT_GT(length, 0);
  int onStack = 0;
  Mapping mapping;
  ASSERT_TRUE(platform::procfs::MappingReader::Find(text, static_cast<std::size_t>(length),
                                                    reinterpret_cast<std::uintptr_t>(&onStack), mapping));
  EXPECT_TRUE(mapping.readable);
  EXPECT_EQ(std::string(mapping.path, mapping.pathLength), "[stack]");
  EXPECT_FALSE(platform::procfs::MappingReader::Find(text, static_cast<std::size_t>(length), 8, mapping));
}

// A syscall line holds the call number, six arguments, then the stack pointer and the program
// counter; the last two fields are taken. For "-1" only those two fields follow. A text such as
// "running", an empty line or a field that is not hex is refused.
TEST(ThreadState, StackAndInstructionPointersOfAWaitingThread) {
  std::uint64_t sp = 0, pc = 0;
  EXPECT_TRUE(platform::procfs::ParseSyscallLine(
      "7 0x55ae58ae4fe0 0x2 0xffffffff 0x0 0x0 0x0 0x7ffc61b0cef0 0x7f3dc311a26f\n", sp, pc));
  EXPECT_EQ(sp, 0x7ffc61b0cef0u);
  EXPECT_EQ(pc, 0x7f3dc311a26fu);
  // Blocked outside a system call: only the two pointers follow.
  EXPECT_TRUE(platform::procfs::ParseSyscallLine("-1 0x7ffc61b0c000 0x401000", sp, pc));
  EXPECT_EQ(sp, 0x7ffc61b0c000u);
  EXPECT_EQ(pc, 0x401000u);
  EXPECT_FALSE(platform::procfs::ParseSyscallLine("running\n", sp, pc));
  EXPECT_FALSE(platform::procfs::ParseSyscallLine("", sp, pc));
  EXPECT_FALSE(platform::procfs::ParseSyscallLine("7 0xzz", sp, pc));
}

// Two pages are mapped and the second is made inaccessible. CopyOwnMemory must then report, not
// fault, both on a copy that starts 8 bytes before that page and runs into it, and on an address
// with nothing mapped.
TEST(OwnMemory, UnreadableMemoryIsAnAnswerNotAFault) {
  const long page = sysconf(_SC_PAGESIZE);
  void* memory = mmap(nullptr, static_cast<std::size_t>(page) * 2, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(memory, MAP_FAILED);
  // Filling both pages with 'x' lets the first byte of a successful copy be checked.
  std::memset(memory, 'x', static_cast<std::size_t>(page) * 2);
  char* second = static_cast<char*>(memory) + page;
  ASSERT_EQ(mprotect(second, static_cast<std::size_t>(page), PROT_NONE), 0);
  char copy[16];
  const auto first = reinterpret_cast<std::uintptr_t>(memory);
  EXPECT_TRUE(platform::procfs::CopyOwnMemory(first, copy, sizeof copy));
  EXPECT_EQ(copy[0], 'x');
  // Running into the protected page, and memory that is not there at all.
  EXPECT_FALSE(platform::procfs::CopyOwnMemory(reinterpret_cast<std::uintptr_t>(second) - 8, copy, sizeof copy));
  EXPECT_FALSE(platform::procfs::CopyOwnMemory(8, copy, sizeof copy));
  munmap(memory, static_cast<std::size_t>(page) * 2);
}

// The build id as binutils reads it from the file.
std::string BuildIdFromFile(const std::string& path) {
  const std::string command = "readelf -n '" + path + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string output;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  pclose(pipe);
  const std::size_t at = output.find("Build ID: ");
  if (at == std::string::npos) return {};
  return output.substr(at + 10, output.find('\n', at) - at - 10);
}

TEST(BuildId, OfThisProgramAsMapped) {
  static char text[1 << 20];
  const long length = platform::procfs::ReadWholeFile("/proc/self/maps", text, sizeof text);
  ASSERT_GT(length, 0);
  char self[4096] = {};
  // `self` starts zeroed and readlink may fill at most one byte less than its size, so the path
  // always ends in a NUL.
  ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
  // The first mapping of the program's file is where its headers are.
  platform::procfs::MappingReader reader(text, static_cast<std::size_t>(length));
  Mapping mapping;
  std::uint64_t base = 0;
  while (reader.Next(mapping)) {
    // The mapping of the program's own file at offset 0 gives the base address from which
    // ReadBuildId reads the notes.
    if (std::string(mapping.path, mapping.pathLength) == self && mapping.offset == 0) {
      base = mapping.start;
      break;
    }
  }
  ASSERT_NE(base, 0u);
  std::uint8_t id[64];
  const std::size_t size = platform::procfs::ReadBuildId(base, id, sizeof id);
  ASSERT_GT(size, 0u);
  std::string hex;
  for (std::size_t i = 0; i < size; ++i) {
    char digits[3];
    // Each byte becomes two lowercase hex digits (0x0a gives "0a"), so the text can be compared
    // with readelf's.
    std::snprintf(digits, sizeof digits, "%02x", id[i]);
    hex += digits;
  }
  EXPECT_EQ(hex, BuildIdFromFile(self));
  // Anonymous memory has no ELF header.
  int onStack = 0;
  EXPECT_EQ(platform::procfs::ReadBuildId(reinterpret_cast<std::uintptr_t>(&onStack), id, sizeof id), 0u);
}

// ListThreads fills at most 64 ids and returns the count. The calling thread's id from gettid must
// be among them.
TEST(Threads, ListsEveryThreadOfTheProcess) {
  std::uint32_t ids[64];
  const std::size_t count = platform::procfs::ListThreads(ids, 64);
  ASSERT_GE(count, 1u);
  bool self = false;
  for (std::size_t i = 0; i < count; ++i) self = self || ids[i] == static_cast<std::uint32_t>(gettid());
  EXPECT_TRUE(self);
}

}  // namespace
