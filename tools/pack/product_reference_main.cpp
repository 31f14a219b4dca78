// product-reference: prints the key tables of docs/product.md as the program reads the keys,
// checks that the document holds them (--check FILE), or writes them into it (--write FILE).
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "tools/pack/key_reference.h"

namespace {

// Read in binary, so line ends stay as on disk for the exact comparison of --check.
bool ReadAll(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // The tables are built before the arguments are read, so a table problem fails every mode with
  // 1.
  const pack::KeyTables tables = pack::MakeKeyTables();
  for (const std::string& problem : tables.problems) std::cerr << "product-reference: " << problem << "\n";
  if (!tables.problems.empty()) {
    std::cerr << "product-reference: describe every key the program reads in tools/pack/key_reference.cpp\n";
    return 1;
  }
  // Without arguments the tables go to standard output.
  if (argc == 1) {
    std::cout << tables.markdown;
    return 0;
  }
  const std::string mode = argv[1];
  // A wrong argument count or an unknown mode exits with 2.
  if (argc != 3 || (mode != "--check" && mode != "--write")) {
    std::cerr << "Usage: product-reference [--check FILE | --write FILE]\n";
    return 2;
  }
  const std::string path = argv[2];
  std::string document;
  if (!ReadAll(path, document)) {
    std::cerr << "product-reference: cannot read " << path << "\n";
    return 1;
  }
  const std::string begin = std::string(pack::kKeyTablesBegin) + "\n";
  const std::size_t start = document.find(begin);
  // The end marker is looked for only after the begin marker; either missing gives npos.
  const std::size_t end = start == std::string::npos ? start : document.find(pack::kKeyTablesEnd, start);
  if (end == std::string::npos) {
    std::cerr << "product-reference: " << path << " has no key-table markers\n";
    return 1;
  }
  // The region runs from the line after the begin marker to the start of the end marker.
  const std::size_t from = start + begin.size();
  if (mode == "--check") {
    // Passes only when the region equals the generated tables byte for byte.
    if (document.compare(from, end - from, tables.markdown) == 0) return 0;
    std::cerr << "product-reference: the key tables of " << path
              << " are not the program's; run: product-reference --write " << path << "\n";
    return 1;
  }
  // Only the region is replaced; the markers and the rest of the document are kept.
  document.replace(from, end - from, tables.markdown);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << document;
  // The exit status follows the stream's state after the write: 1 when it failed.
  return out ? 0 : 1;
}
