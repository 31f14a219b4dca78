#pragma once
// The whole check of a product before it is packed: the configuration as the program
// will parse it, and every picture it will decode.
#include <cstdint>
#include <string>
#include <vector>

#include "configuration/launcher_config.h"
#include "tools/pack/findings.h"
#include "tools/pack/product_files.h"

namespace pack {

// What is known of the program a product is packed into.
struct TargetProgram {
  bool elf = false;          // the Linux program
  bool symbolTable = false;  // it still carries its symbol table: not stripped
  // Packed only to be tried on this machine (run), never shipped: what matters only to
  // players (stripping, file addresses) is not said.
  bool preview = false;
};

// What `executable` (the whole file) is, for the checks that depend on it.
TargetProgram DescribeProgram(const std::vector<std::uint8_t>& executable);

// Errors are what would end the program's start or break one of its windows; warnings
// are what is legal but probably not meant.
Findings CheckProduct(const ProductFiles& files, const TargetProgram& program = {});

// Why ParseConfig answers false for the loaded text, naming the key: no [global] section,
// linkCount missing or below 1, or a count above configuration::kMaxRecords. Empty when
// the counts are acceptable.
std::string RecordCountProblem(const configuration::LauncherConfig& config);

}  // namespace pack
