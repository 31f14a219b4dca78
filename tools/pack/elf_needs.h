#pragma once
// What a Linux program asks of the system it runs on, read from its ELF file: the
// shared libraries it loads (DT_NEEDED) and the machine it runs on.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pack {

struct ElfNeeds {
  // The Debian architecture name of the file's machine: amd64, i386, arm64, armhf.
  std::string architecture;
  // The SONAMEs of the libraries it needs, in the file's order.
  std::vector<std::string> libraries;
};

// Reads the file's header, program headers and dynamic section. False, with the reason in
// `error`, when the bytes are not a little-endian ELF program of a machine Debian knows,
// or when its dynamic section cannot be followed.
bool ReadElfNeeds(std::span<const std::uint8_t> file, ElfNeeds& needs, std::string& error);

}  // namespace pack

namespace pack {

// Whether the ELF file still carries a symbol table (SHT_SYMTAB), as an unstripped
// program does; false for a stripped one and for what is not an ELF file.
bool ElfCarriesSymbolTable(std::span<const std::uint8_t> file);

}  // namespace pack
