/*
 * Parses /proc text by hand: lines of a maps listing and a thread's syscall line. It reads this
 * process's own memory through process_vm_readv, so a bad address fails instead of faulting. From
 * that memory it reads ELF program headers to find an image's SONAME and GNU build id.
 * ReadWholeFile fills a caller buffer that MappingReader walks line by line. ReadProgramHeaders is
 * the shared first step of ReadSoname and ReadBuildId; its load bias turns header addresses into
 * memory addresses. Work happens only in caller buffers and fixed stack arrays.
 */
#include "platform/linux/proc_self.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

namespace platform::procfs {
namespace {

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Meaningful only for characters IsHexDigit accepted.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

// Parses hexadecimal digits at text[position...], with an optional "0x"; false if none.
bool ReadHex(const char* text, std::size_t length, std::size_t& position, std::uint64_t& value) {
  // A "0x" with no digit after it still moves position past the prefix, then answers false.
  if (position + 1 < length && text[position] == '0' && (text[position + 1] == 'x' || text[position + 1] == 'X')) {
    position += 2;
  }
  const std::size_t first = position;
  value = 0;
  while (position < length && IsHexDigit(text[position])) {
    value = value * 16 + static_cast<std::uint64_t>(HexValue(text[position]));
    ++position;
  }
  return position > first;
}

bool Expect(const char* text, std::size_t length, std::size_t& position, char c) {
  if (position >= length || text[position] != c) return false;
  ++position;
  return true;
}

void SkipBlanks(const char* text, std::size_t length, std::size_t& position) {
  while (position < length && (text[position] == ' ' || text[position] == '\t')) ++position;
}

// Entries as getdents64 returns them: inode (8 bytes), offset (8), record length (2),
// type (1), then the zero-terminated name.
constexpr std::size_t kRecordLengthAt = 16;
constexpr std::size_t kNameAt = 19;

}  // namespace

long ReadWholeFile(const char* path, char* buffer, std::size_t capacity) {
  // Without room for the terminator nothing can be answered.
  if (capacity == 0) return -1;
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  std::size_t total = 0;
  // One byte is always held back for the terminator; capacity 8 reads at most 7 bytes.
  while (total + 1 < capacity) {
    const ssize_t got = read(fd, buffer + total, capacity - 1 - total);
    if (got < 0 && errno == EINTR) continue;
    // A read error after some bytes answers the partial count, not -1.
    if (got <= 0) break;
    total += static_cast<std::size_t>(got);
  }
  close(fd);
  buffer[total] = '\0';
  return static_cast<long>(total);
}

bool ParseMapping(const char* line, std::size_t length, Mapping& mapping) {
  // start-end perms offset dev:dev inode   path
  std::size_t p = 0;
  // Filled in a local copy so that `mapping` stays unchanged when the line is rejected.
  Mapping m;
  std::uint64_t ignored = 0;
  // For "7f00-7f10 r-xp 00001000 08:01 1234 /lib/x.so" this reads start 0x7f00, end 0x7f10, and
  // checks that four permission characters follow.
  if (!ReadHex(line, length, p, m.start) || !Expect(line, length, p, '-') || !ReadHex(line, length, p, m.end) ||
      !Expect(line, length, p, ' ') || p + 4 > length) {
    return false;
  }
  // Each flag is a fixed column; '-' gives false, and 'p' (private) makes shared false.
  m.readable = line[p] == 'r';
  m.writable = line[p + 1] == 'w';
  m.executable = line[p + 2] == 'x';
  m.shared = line[p + 3] == 's';
  p += 4;
  // The device's major and minor numbers are read as hex only to be skipped.
  if (!Expect(line, length, p, ' ') || !ReadHex(line, length, p, m.offset) || !Expect(line, length, p, ' ') ||
      !ReadHex(line, length, p, ignored) || !Expect(line, length, p, ':') || !ReadHex(line, length, p, ignored)) {
    return false;
  }
  SkipBlanks(line, length, p);
  while (p < length && line[p] >= '0' && line[p] <= '9') m.inode = m.inode * 10 + static_cast<std::uint64_t>(line[p++] - '0');
  SkipBlanks(line, length, p);
  // Points into `line`; an anonymous mapping gets pathLength 0.
  m.path = line + p;
  m.pathLength = length - p;
  if (m.end < m.start) return false;
  mapping = m;
  return true;
}

bool MappingReader::Next(Mapping& mapping) {
  while (position_ < length_) {
    std::size_t end = position_;
    while (end < length_ && text_[end] != '\n') ++end;
    const char* line = text_ + position_;
    const std::size_t lineLength = end - position_;
    // Moves past the newline; a last line without one ends at length_, so the next call answers
    // false.
    position_ = end < length_ ? end + 1 : end;
    // Unparseable lines such as an empty one are passed over and the loop goes on.
    if (ParseMapping(line, lineLength, mapping)) return true;
  }
  return false;
}

bool MappingReader::Find(const char* text, std::size_t length, std::uint64_t address, Mapping& mapping) {
  MappingReader reader(text, length);
  while (reader.Next(mapping)) {
    // End is exclusive: 0x7f10 is not inside 7f00-7f10; the first match in text order wins.
    if (address >= mapping.start && address < mapping.end) return true;
  }
  return false;
}

bool ParseSyscallLine(const char* text, std::uint64_t& stackPointer, std::uint64_t& instructionPointer) {
  // "running", or: the call number (-1 when blocked outside a call), [six arguments,] the
  // stack pointer and the instruction pointer.
  std::size_t length = 0;
  while (text[length] != '\0' && text[length] != '\n') ++length;
  // Holds up to the call number, six arguments, the stack pointer and the instruction pointer.
  std::uint64_t fields[9] = {};
  std::size_t count = 0;
  std::size_t p = 0;
  SkipBlanks(text, length, p);
  // The call number is only counted, never stored, so fields[0] stays 0 either way.
  if (p < length && text[p] == '-') {
    ++p;  // -1: not in a call
    while (p < length && text[p] >= '0' && text[p] <= '9') ++p;
    ++count;
  } else {
    const std::size_t first = p;
    while (p < length && text[p] >= '0' && text[p] <= '9') ++p;
    // Any line not starting with digits or '-' answers false, not only "running".
    if (p == first) return false;  // "running"
    ++count;
  }
  for (;;) {
    SkipBlanks(text, length, p);
    // Later fields after the ninth are ignored.
    if (p >= length || count >= 9) break;
    std::uint64_t value = 0;
    if (!ReadHex(text, length, p, value)) return false;
    fields[count++] = value;
  }
  // E.g. "-1 0x7ffc 0x4005" gives count 3, stack pointer 0x7ffc, instruction pointer 0x4005.
  if (count < 3) return false;
  stackPointer = fields[count - 2];
  instructionPointer = fields[count - 1];
  // A zero stack pointer is treated as no answer.
  return stackPointer != 0;
}

bool CopyOwnMemory(std::uint64_t address, void* out, std::size_t size) {
  // Zero bytes succeed without a system call.
  if (size == 0) return true;
  iovec local{out, size};
  iovec remote{reinterpret_cast<void*>(static_cast<std::uintptr_t>(address)), size};
  // Reading through the kernel makes an unmapped address an error return, not a signal; a partial
  // copy counts as failure.
  const ssize_t copied = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
  return copied == static_cast<ssize_t>(size);
}

namespace {

// Program headers past this many are not looked at.
constexpr std::size_t kMaxHeaders = 64;

// The program headers of the ELF image mapped at `base`, and the difference between its
// addresses in memory and in the file (the load bias).
bool ReadProgramHeaders(std::uint64_t base, ElfW(Phdr) * headers, std::size_t& count, std::uint64_t& bias) {
  ElfW(Ehdr) header;
  if (!CopyOwnMemory(base, &header, sizeof header)) return false;
  // The entry-size check also rejects an image whose header layout differs from this build's
  // ElfW(Phdr).
  if (header.e_ident[EI_MAG0] != ELFMAG0 || header.e_ident[EI_MAG1] != ELFMAG1 || header.e_ident[EI_MAG2] != ELFMAG2 ||
      header.e_ident[EI_MAG3] != ELFMAG3 || header.e_phentsize != sizeof(ElfW(Phdr))) {
    return false;
  }
  count = header.e_phnum < kMaxHeaders ? header.e_phnum : kMaxHeaders;
  if (!CopyOwnMemory(base + header.e_phoff, headers, count * sizeof(ElfW(Phdr)))) return false;
  // The image is mapped from its lowest loadable segment on.
  std::uint64_t lowest = ~std::uint64_t{0};
  for (std::size_t i = 0; i < count; ++i) {
    if (headers[i].p_type == PT_LOAD && headers[i].p_vaddr < lowest) lowest = headers[i].p_vaddr;
  }
  if (lowest == ~std::uint64_t{0}) return false;
  // E.g. base 0x7f0000400000 with lowest vaddr 0x1234 gives bias 0x7f0000400000 - 0x1000 =
  // 0x7f00003ff000.
  bias = base - (lowest & ~std::uint64_t{0xfff});
  return true;
}

}  // namespace

std::size_t ReadSoname(std::uint64_t base, char* out, std::size_t capacity) {
  ElfW(Phdr) headers[kMaxHeaders];
  std::size_t count = 0;
  std::uint64_t bias = 0;
  // No room even for the terminator answers 0.
  if (capacity == 0 || !ReadProgramHeaders(base, headers, count, bias)) return 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (headers[i].p_type != PT_DYNAMIC) continue;
    std::uint64_t strings = 0;
    std::uint64_t name = 0;
    bool hasStrings = false;
    bool hasName = false;
    // The number of dynamic entries; the scan also stops at DT_NULL.
    const std::uint64_t total = headers[i].p_memsz / sizeof(ElfW(Dyn));
    for (std::uint64_t k = 0; k < total; ++k) {
      ElfW(Dyn) entry;
      // Any unreadable entry ends the whole search with 0.
      if (!CopyOwnMemory(bias + headers[i].p_vaddr + k * sizeof entry, &entry, sizeof entry)) return 0;
      if (entry.d_tag == DT_NULL) break;
      if (entry.d_tag == DT_STRTAB) {
        strings = entry.d_un.d_ptr;
        hasStrings = true;
      }
      if (entry.d_tag == DT_SONAME) {
        name = entry.d_un.d_val;
        hasName = true;
      }
    }
    // Only the first PT_DYNAMIC header is used; lacking either tag ends the search.
    if (!hasStrings || !hasName) return 0;
    // The loader rewrites the table's address to the loaded one on most systems; an
    // address below the image is still the file's.
    if (strings < bias) strings += bias;
    std::size_t length = 0;
    // Copied a byte at a time so that the copy stops at an unreadable byte; longer names are cut
    // to capacity - 1, and an unreadable byte answers 0.
    while (length + 1 < capacity) {
      char c = 0;
      if (!CopyOwnMemory(strings + name + length, &c, 1)) return 0;
      if (c == '\0') break;
      out[length++] = c;
    }
    out[length] = '\0';
    return length;
  }
  return 0;
}

std::size_t ReadBuildId(std::uint64_t base, std::uint8_t* out, std::size_t capacity) {
  ElfW(Phdr) headers[kMaxHeaders];
  std::size_t count = 0;
  std::uint64_t bias = 0;
  if (!ReadProgramHeaders(base, headers, count, bias)) return 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (headers[i].p_type != PT_NOTE) continue;
    // Notes beyond the first 4096 bytes of a segment are not seen.
    alignas(8) std::uint8_t notes[4096];
    const std::size_t size = headers[i].p_memsz < sizeof notes ? headers[i].p_memsz : sizeof notes;
    // An unreadable note segment is skipped and the next PT_NOTE is tried.
    if (!CopyOwnMemory(bias + headers[i].p_vaddr, notes, size)) continue;
    std::size_t p = 0;
    while (p + 12 <= size) {
      std::uint32_t nameSize, descriptionSize, type;
      __builtin_memcpy(&nameSize, notes + p, 4);
      __builtin_memcpy(&descriptionSize, notes + p + 4, 4);
      __builtin_memcpy(&type, notes + p + 8, 4);
      const std::size_t nameAt = p + 12;
      // Name and description are each padded to 4 bytes: name size 4 and description size 20 put
      // the description at p + 16 and the next note at p + 36.
      const std::size_t descriptionAt = nameAt + ((nameSize + 3u) & ~3u);
      const std::size_t next = descriptionAt + ((descriptionSize + 3u) & ~3u);
      // Stops at a note running past the copied bytes.
      if (next > size || next <= p) break;
      if (type == NT_GNU_BUILD_ID && nameSize == 4 && __builtin_memcmp(notes + nameAt, "GNU", 4) == 0) {
        // An id longer than capacity is cut, and the cut length is answered.
        const std::size_t length = descriptionSize < capacity ? descriptionSize : capacity;
        __builtin_memcpy(out, notes + descriptionAt, length);
        return length;
      }
      p = next;
    }
  }
  return 0;
}

char* FormatDecimal(char* out, std::uint64_t value) {
  // 24 bytes hold the 20 digits of the largest 64-bit value.
  char digits[24];
  std::size_t count = 0;
  // do-while so that 0 still writes "0"; digits are collected lowest first, e.g. 407 as "704",
  // then reversed.
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count > 0) *out++ = digits[--count];
  *out = '\0';
  // Points at the terminator so callers can append directly.
  return out;
}

std::size_t ListThreads(std::uint32_t* ids, std::size_t capacity) {
  const int fd = open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;
  std::size_t count = 0;
  alignas(8) char buffer[4096];
  for (;;) {
    // The raw system call reads the directory into a stack buffer.
    const long got = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
    if (got <= 0) break;
    // Records are walked by their stored length.
    for (long p = 0; p < got;) {
      unsigned short recordLength = 0;
      __builtin_memcpy(&recordLength, buffer + p + kRecordLengthAt, sizeof recordLength);
      const char* name = buffer + p + kNameAt;
      std::uint32_t id = 0;
      // "." and ".." fail the digit test and are not listed.
      bool number = name[0] != '\0';
      for (const char* c = name; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') {
          number = false;
          break;
        }
        id = id * 10 + static_cast<std::uint32_t>(*c - '0');
      }
      // Ids past capacity are dropped without being counted.
      if (number && count < capacity) ids[count++] = id;
      // A zero length would never advance, so the buffer is abandoned.
      if (recordLength == 0) break;
      p += recordLength;
    }
  }
  close(fd);
  return count;
}

}  // namespace platform::procfs
