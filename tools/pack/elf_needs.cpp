/*
 * Reads just enough of an ELF file to list the libraries it needs and its Debian architecture, or
 * to tell whether it keeps a symbol table. Reader bounds each little-endian read against the file
 * and sizes word fields by the file's class. ReadElfNeeds walks the header, program headers,
 * dynamic entries and string table in that order, since each step's offsets come from the step
 * before. Addresses are turned into file offsets through the PT_LOAD segments.
 */
#include "tools/pack/elf_needs.h"

#include <cstring>

namespace pack {
namespace {

class Reader {
 public:
  Reader(std::span<const std::uint8_t> file, bool is64) : file_(file), is64_(is64) {}

  bool Read(std::uint64_t offset, unsigned size, std::uint64_t& value) const {
    // Two tests, so that offset + size can never wrap: in a 100-byte file, offset 98 with size 4
    // fails because 4 > 2.
    if (offset > file_.size() || size > file_.size() - offset) return false;
    value = 0;
    // Least significant byte first: bytes 01 02 read as 0x0201.
    for (unsigned i = 0; i < size; ++i) value |= std::uint64_t{file_[offset + i]} << (8 * i);
    return true;
  }
  // A field that is 8 bytes wide in 64-bit files and 4 bytes in 32-bit ones.
  bool Word(std::uint64_t offset, std::uint64_t& value) const { return Read(offset, is64_ ? 8 : 4, value); }
  bool is64() const { return is64_; }
  std::span<const std::uint8_t> file() const { return file_; }

 private:
  std::span<const std::uint8_t> file_;
  bool is64_;
};

// Where a segment starts in the file, the address it is loaded at, and how many of its bytes the
// file holds.
struct Segment {
  std::uint64_t offset = 0;
  std::uint64_t address = 0;
  std::uint64_t fileSize = 0;
};

// PT_LOAD, PT_DYNAMIC, DT_NEEDED and DT_STRTAB of the ELF format.
constexpr std::uint32_t kLoad = 1;
constexpr std::uint32_t kDynamic = 2;
constexpr std::uint64_t kNeeded = 1;
constexpr std::uint64_t kStringTable = 5;

const char* ArchitectureOf(std::uint64_t machine, bool is64) {
  // The machine must fit the class: 62 in a 64-bit file gives amd64, but in a 32-bit file it gives
  // null and the file is refused.
  switch (machine) {
    case 62: return is64 ? "amd64" : nullptr;
    case 3: return is64 ? nullptr : "i386";
    case 183: return is64 ? "arm64" : nullptr;
    case 40: return is64 ? nullptr : "armhf";
    default: return nullptr;
  }
}

// The file offset of a loaded address.
bool OffsetOf(const std::vector<Segment>& loads, std::uint64_t address, std::uint64_t& offset) {
  for (const Segment& load : loads) {
    // Compared as a difference so that address + fileSize cannot overflow. An address beyond
    // fileSize, in the memory-only tail of a segment, has no file offset.
    if (address >= load.address && address - load.address < load.fileSize) {
      offset = load.offset + (address - load.address);
      return true;
    }
  }
  return false;
}

}  // namespace

bool ReadElfNeeds(std::span<const std::uint8_t> file, ElfNeeds& needs, std::string& error) {
  needs = {};
  // 64 bytes are required even for a 32-bit file. Byte 4 is the class (1 or 2), and byte 5 the
  // data encoding, where 1 means little-endian.
  if (file.size() < 64 || std::memcmp(file.data(), "\x7f" "ELF", 4) != 0 || (file[4] != 1 && file[4] != 2) ||
      file[5] != 1) {
    error = "not a little-endian ELF file";
    return false;
  }
  const Reader in(file, file[4] == 2);
  std::uint64_t type = 0, machine = 0, table = 0, entrySize = 0, count = 0;
  // e_type, e_machine, e_phoff, e_phentsize and e_phnum, at the offsets for the class. Type 2 is
  // an executable; type 3 is a shared object, as position-independent programs are.
  const bool header = in.Read(16, 2, type) && in.Read(18, 2, machine) &&
                      in.Word(in.is64() ? 0x20 : 0x1C, table) && in.Read(in.is64() ? 0x36 : 0x2A, 2, entrySize) &&
                      in.Read(in.is64() ? 0x38 : 0x2C, 2, count);
  if (!header || (type != 2 && type != 3)) {
    error = "not an ELF program";
    return false;
  }
  const char* architecture = ArchitectureOf(machine, in.is64());
  if (architecture == nullptr) {
    error = "an ELF file of machine " + std::to_string(machine) + ", which no Debian architecture runs here";
    return false;
  }
  needs.architecture = architecture;

  std::vector<Segment> loads;
  Segment dynamic;
  bool hasDynamic = false;
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint64_t entry = table + i * entrySize;
    std::uint64_t kind = 0;
    Segment segment;
    // p_offset, p_vaddr and p_filesz lie at 8, 16 and 32 in 64-bit files and at 4, 8 and 16 in
    // 32-bit ones. A later PT_DYNAMIC replaces an earlier one.
    const bool read = in.Read(entry, 4, kind) &&
                      (in.is64() ? in.Read(entry + 8, 8, segment.offset) && in.Read(entry + 16, 8, segment.address) &&
                                       in.Read(entry + 32, 8, segment.fileSize)
                                 : in.Read(entry + 4, 4, segment.offset) && in.Read(entry + 8, 4, segment.address) &&
                                       in.Read(entry + 16, 4, segment.fileSize));
    if (!read) {
      error = "the program headers lie outside the file";
      return false;
    }
    if (kind == kLoad) loads.push_back(segment);
    if (kind == kDynamic) {
      dynamic = segment;
      hasDynamic = true;
    }
  }
  if (!hasDynamic) {
    error = "a statically linked program (no dynamic section)";
    return false;
  }

  // The dynamic entries: tag and value, each a word.
  const unsigned word = in.is64() ? 8 : 4;
  std::vector<std::uint64_t> neededOffsets;
  std::uint64_t stringTable = 0;
  bool hasStrings = false;
  // Stops at DT_NULL (tag 0) or at the segment's end; a partial entry at the end is not read.
  for (std::uint64_t at = dynamic.offset; at + 2 * word <= dynamic.offset + dynamic.fileSize; at += 2 * word) {
    std::uint64_t tag = 0, value = 0;
    if (!in.Word(at, tag) || !in.Word(at + word, value)) {
      error = "the dynamic section lies outside the file";
      return false;
    }
    if (tag == 0) break;
    if (tag == kNeeded) neededOffsets.push_back(value);
    if (tag == kStringTable) {
      stringTable = value;
      hasStrings = true;
    }
  }
  std::uint64_t strings = 0;
  // A program that needs no library passes without a string table. Otherwise DT_STRTAB holds an
  // address, which must fall inside a loaded segment.
  if (!neededOffsets.empty() && (!hasStrings || !OffsetOf(loads, stringTable, strings))) {
    error = "the dynamic section's string table cannot be found";
    return false;
  }
  for (const std::uint64_t offset : neededOffsets) {
    std::string name;
    std::uint64_t at = strings + offset;
    // Names are capped at 256 bytes. A longer one stops the loop on a non-NUL byte and is refused,
    // as are an empty name and one that runs to the end of the file.
    for (; at < file.size() && file[at] != 0 && name.size() < 256; ++at) name += static_cast<char>(file[at]);
    if (at >= file.size() || file[at] != 0 || name.empty()) {
      error = "a needed library's name lies outside the file";
      return false;
    }
    needs.libraries.push_back(name);
  }
  return true;
}

}  // namespace pack

namespace pack {

bool ElfCarriesSymbolTable(std::span<const std::uint8_t> file) {
  if (file.size() < 64 || std::memcmp(file.data(), "\x7f" "ELF", 4) != 0 || (file[4] != 1 && file[4] != 2)) {
    return false;
  }
  const Reader in(file, file[4] == 2);
  constexpr std::uint64_t kSymbolTable = 2;  // SHT_SYMTAB
  std::uint64_t table = 0, entrySize = 0, count = 0;
  // e_shoff, e_shentsize and e_shnum; an offset of 0 means there are no section headers. sh_type
  // sits at byte 4 of an entry in both classes, and an unreadable entry ends the search with
  // false.
  if (!in.Word(in.is64() ? 0x28 : 0x20, table) || !in.Read(in.is64() ? 0x3A : 0x2E, 2, entrySize) ||
      !in.Read(in.is64() ? 0x3C : 0x30, 2, count) || table == 0 || table > file.size() || entrySize < 8) {
    return false;
  }
  for (std::uint64_t i = 0; i < count; ++i) {
    std::uint64_t type = 0;
    if (!in.Read(table + i * entrySize + 4, 4, type)) return false;
    if (type == kSymbolTable) return true;
  }
  return false;
}

}  // namespace pack
