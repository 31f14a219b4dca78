#pragma once
// What a parse tells launcher-pack: every (section, key) it asked for, in lower case (and
// how the parse spells each key), and
// every text it cut to fit its field.
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "configuration/parse_observer.h"

namespace pack {

using KeySet = std::set<std::pair<std::string, std::string>>;

class ParseNotes : public configuration::ParseObserver {
 public:
  void KeyRead(const char* section, const char* key) override;
  void ValueCut(const configuration::FieldOverflow& overflow) override { overflows_.push_back(overflow); }

  const KeySet& KeysRead() const { return keysRead_; }
  // A key read, as the parse spells it ("titleColor" for "titlecolor").
  std::string Spelling(const std::string& lowerKey) const;
  const std::vector<configuration::FieldOverflow>& Overflows() const { return overflows_; }

 private:
  KeySet keysRead_;
  std::map<std::string, std::string> spelling_;
  std::vector<configuration::FieldOverflow> overflows_;
};

// ASCII lower case, as the configuration compares names.
std::string Lower(std::string_view text);

}  // namespace pack
