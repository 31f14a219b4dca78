#include "tools/pack/parse_notes.h"

#include <algorithm>

namespace pack {

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return lower;
}

void ParseNotes::KeyRead(const char* section, const char* key) { keysRead_.emplace(Lower(section), Lower(key)); }

}  // namespace pack
