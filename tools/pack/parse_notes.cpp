/*
 * Records every section and key a parse reads, in ASCII lower case, together with the first
 * spelling seen for each key.
 */
#include "tools/pack/parse_notes.h"

#include <algorithm>

namespace pack {

std::string Lower(std::string_view text) {
  std::string lower(text);
  // Only A to Z change, regardless of locale, and every other byte passes through.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return lower;
}

void ParseNotes::KeyRead(const char* section, const char* key) {
  std::string lower = Lower(key);
  keysRead_.emplace(Lower(section), lower);
  // emplace keeps the first spelling seen for each key, and later spellings are ignored.
  spelling_.emplace(std::move(lower), key);
}

std::string ParseNotes::Spelling(const std::string& lowerKey) const {
  const auto it = spelling_.find(lowerKey);
  return it != spelling_.end() ? it->second : lowerKey;
}

}  // namespace pack
