#pragma once
// The product reference's key tables, made from the keys the program's own parse reads
// (with their kinds, field widths and defaults) and a description of each, so that the
// document cannot drift from the program.
#include <string>
#include <vector>

namespace pack {

struct KeyTables {
  std::string markdown;               // one table per kind of section
  std::vector<std::string> problems;  // keys read without a description, descriptions of keys never read
};

KeyTables MakeKeyTables();

// The description of a key of a kind of section ("global", "link", "menu", "gamePic",
// "gamebutton"); empty for a key the program does not read.
std::string KeyMeaning(const std::string& kind, const std::string& key);

// The generated part of docs/product.md lies between these two lines.
inline constexpr const char* kKeyTablesBegin = "<!-- key tables: made by product-reference; do not edit -->";
inline constexpr const char* kKeyTablesEnd = "<!-- end of key tables -->";

}  // namespace pack
