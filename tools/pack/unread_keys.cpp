/*
 * Compares the sections and keys of the loaded cg.txt with the keys the parse recorded asking for,
 * and warns about the rest. Sections are visited in the order the file gave them. A section the
 * parse read anything from, or the unnamed part before the first header, is checked key by key,
 * and a misspelt key gets the closest read key as a suggestion. Any other section is warned about
 * as unread, with a note when its number lies beyond its count key. Last, each record kind reports
 * the sections within its count that the file lacks.
 */
#include "tools/pack/unread_keys.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pack {
namespace {

using Document = CSimpleIniA;

// A kind of numbered record section and the [global] key that counts its sections.
struct RecordKind {
  const char* prefix;  // lower case
  const char* shown;   // as the sections are usually written
  const char* countKey;
  // How many records of this kind the parse produced; section numbers are measured against it.
  std::size_t count;
};

std::vector<RecordKind> RecordKinds(const configuration::LauncherConfig& config) {
  return {{"link", "link", "linkCount", config.Links().size()},
          {"menu", "menu", "menuCount", config.Menus().size()},
          {"gamepic", "gamePic", "picCount", config.GamePics().size()},
          {"gamebutton", "gamebutton", "gameButtonCount", config.GameButtons().size()}};
}

// The record kind and number of a section named like "link12", if it is one.
std::optional<std::pair<const RecordKind*, std::string_view>> NumberedSection(
    const std::vector<RecordKind>& kinds, const std::string& lower) {
  // A match needs the prefix plus at least one more character, all digits: "link012" gives the
  // digits "012", while "link" and "link2a" are not record sections.
  for (const RecordKind& kind : kinds) {
    const std::string_view prefix = kind.prefix;
    if (!lower.starts_with(prefix) || lower.size() == prefix.size()) continue;
    const std::string_view digits = std::string_view(lower).substr(prefix.size());
    if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return std::make_pair(&kind, digits);
    }
  }
  return std::nullopt;
}

// Leading zeros are dropped first. More than nine significant digits counts as beyond without any
// conversion, which keeps stoul within its range. "link0" leaves no digits, reads as 0 and is not
// beyond; "link007" with a count of 5 is beyond.
bool BeyondCount(std::string_view digits, std::size_t count) {
  const std::string_view significant = digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
  return significant.size() > 9 || std::stoul(std::string(significant.empty() ? "0" : significant)) > count;
}

// Levenshtein distance kept in one row: diagonal holds the previous row's value at j - 1 before
// that value is overwritten. For example, "titel" and "title" are 2 apart.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The key of the same section the program does read and whose name is closest to `key`,
// when it is close enough to be a slip and the document does not already have it.
std::string LikelyKey(const Document& document, const char* section, const std::string& lowerSection,
                      const std::string& lowerKey, const KeySet& keysRead) {
  std::string best;
  // Only distances 0 to 2 qualify; because the test is a strict <, a tie keeps the key met first
  // in the set's order.
  std::size_t bestDistance = 3;
  // The read keys of one section form a run in the ordered set, starting at (section, "").
  for (auto it = keysRead.lower_bound({lowerSection, ""}); it != keysRead.end() && it->first == lowerSection;
       ++it) {
    const std::size_t distance = EditDistance(lowerKey, it->second);
    // A key the document already has is not proposed, since renaming to it would write that key
    // twice.
    if (distance < bestDistance && document.GetValue(section, it->second.c_str()) == nullptr) {
      best = it->second;
      bestDistance = distance;
    }
  }
  return best;
}

// Sorts a copy by the entries' load order, so the warnings follow the file from top to bottom.
Document::TNamesDepend InLoadOrder(Document::TNamesDepend names) {
  names.sort(Document::Entry::LoadOrder());
  return names;
}

void CheckSectionKeys(const Document& document, const char* section, const ParseNotes& notes,
                      Findings& findings) {
  const KeySet& keysRead = notes.KeysRead();
  const std::string lowerSection = Lower(section);
  Document::TNamesDepend keys;
  document.GetAllKeys(section, keys);
  for (const Document::Entry& key : InLoadOrder(keys)) {
    const std::string lowerKey = Lower(key.pItem);
    if (keysRead.count({lowerSection, lowerKey}) != 0) continue;
    // Keys before the first header fall into the section with the empty name, which has no header
    // to cite through ConfigKey.
    if (lowerSection.empty()) {
      findings.Warning(std::string("config/cg.txt: ") + key.pItem +
                       " comes before the first section header; the program never reads it");
      continue;
    }
    std::string text = ConfigKey(section, key.pItem) + ": the program never reads this key";
    const std::string likely = LikelyKey(document, section, lowerSection, lowerKey, keysRead);
    if (!likely.empty()) text += " (did you mean " + notes.Spelling(likely) + "?)";
    findings.Warning(std::move(text));
  }
}

// Looks each record up under its usual spelling (kind.shown, such as gamePic3). A single missing
// section is named. Several are counted and at most three are named, followed by "...": with a
// count of 6 and sections 2, 3, 5 and 6 missing, the text reads "4 of its sections do not exist
// ([gamePic2], [gamePic3], [gamePic5], ...)".
void CheckMissingRecords(const Document& document, const RecordKind& kind, Findings& findings) {
  std::vector<std::string> missing;
  for (std::size_t n = 1; n <= kind.count; ++n) {
    const std::string name = kind.shown + std::to_string(n);
    if (document.GetSection(name.c_str()) == nullptr) missing.push_back("[" + name + "]");
  }
  if (missing.empty()) return;
  std::string text = ConfigKey("global", kind.countKey) + " is " + std::to_string(kind.count) + ", but ";
  if (missing.size() == 1) {
    text += missing.front() + " does not exist: its record takes the defaults";
  } else {
    text += std::to_string(missing.size()) + " of its sections do not exist (";
    for (std::size_t i = 0; i < missing.size() && i < 3; ++i) text += (i ? ", " : "") + missing[i];
    text += missing.size() > 3 ? ", ...)" : ")";
    text += ": their records take the defaults";
  }
  findings.Warning(std::move(text));
}

}  // namespace

void CheckUnreadKeys(const configuration::LauncherConfig& config, const ParseNotes& notes, Findings& findings) {
  const KeySet& keysRead = notes.KeysRead();
  const Document& document = config.Document();
  const std::vector<RecordKind> kinds = RecordKinds(config);

  Document::TNamesDepend sections;
  document.GetAllSections(sections);
  for (const Document::Entry& section : InLoadOrder(sections)) {
    const std::string lower = Lower(section.pItem);
    // A section counts as read when the parse asked for at least one key in it, found with the
    // same lower-bound search as in LikelyKey.
    const auto firstRead = keysRead.lower_bound({lower, ""});
    const bool sectionRead = firstRead != keysRead.end() && firstRead->first == lower;
    if (sectionRead || lower.empty()) {
      CheckSectionKeys(document, section.pItem, notes, findings);
      continue;
    }
    const auto numbered = NumberedSection(kinds, lower);
    if (numbered && BeyondCount(numbered->second, numbered->first->count)) {
      findings.Warning(ConfigSection(section.pItem) + ": beyond " + numbered->first->countKey + " (" +
                       std::to_string(numbered->first->count) + "); the program never reads this section");
    } else {
      findings.Warning(ConfigSection(section.pItem) + ": the program never reads this section");
    }
  }
  for (const RecordKind& kind : kinds) CheckMissingRecords(document, kind, findings);
}

}  // namespace pack
