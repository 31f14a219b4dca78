/*
 * Runs every check made before a product is packed and gathers the errors and warnings into one
 * Findings. CheckProduct checks the program, then the configuration text (present, not too large,
 * acceptable as text, parsed as the program parses it, field widths, trailing blanks), then the
 * pictures and the icon. The checks that need a parsed configuration run only when the parse
 * succeeded. A ParseNotes observer attached before the parse records overflows and keys for later
 * checks, and the set of names the program reads, built from CheckPictures, the icon and the text,
 * feeds CheckUnreadFiles.
 */
#include "tools/pack/product_check.h"

#include <set>
#include <string_view>
#include <vector>

#include "app/start_mode.h"
#include "configuration/input_limits.h"
#include "configuration/launcher_config.h"
#include "tools/pack/config_text_check.h"
#include "tools/pack/elf_needs.h"
#include "tools/pack/file_bytes.h"
#include "tools/pack/launcher_flow_check.h"
#include "tools/pack/parse_notes.h"
#include "tools/pack/picture_check.h"
#include "tools/pack/product_icon.h"
#include "tools/pack/unread_keys.h"
#include "tools/pack/value_check.h"
#include "platform/text_reading.h"

namespace pack {
namespace {

using configuration::LauncherConfig;

// Loads and parses the text as the program does; false when the program would end.
bool ParseAsTheProgram(std::string_view text, LauncherConfig& config, Findings& findings) {
  // A text that cannot be loaded is not parsed; a parse failure is explained by
  // RecordCountProblem.
  if (!config.LoadConfigData(text.data(), text.size())) {
    findings.Error("config/cg.txt: the text cannot be loaded");
    return false;
  }
  const bool parsed = config.ParseConfig();
  if (!parsed) findings.Error(RecordCountProblem(config));
  return parsed;
}

// Texts longer than their fields: the program would cut them.
void CheckFieldWidths(const ParseNotes& notes, Findings& findings) {
  // Each overflow was recorded by the observer during ParseConfig, so this must follow the parse.
  for (const configuration::FieldOverflow& overflow : notes.Overflows()) {
    findings.Error(ConfigKey(overflow.section, overflow.key) + ": the value is " + std::to_string(overflow.length) +
                   " bytes long; at most " + std::to_string(overflow.room) + " bytes fit");
  }
}

// A value's blanks at its end are dropped when the program reads it ("Version " reads as
// "Version", and the settings menu shows "Version1.0"). Scans the text line by line as
// the parse does: comments start with ";" or "#", "[...]" starts a section.
void CheckTrailingBlanks(std::string_view text, Findings& findings) {
  std::string section;
  std::size_t lineNumber = 0;
  // "\r\n" counts as one line break and a lone "\r" or "\n" as one, so lineNumber matches what an
  // editor shows; at the end of the text `start` becomes size + 1 and the loop stops.
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    ++lineNumber;
    start = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    // Tested after leading blanks are dropped, so an indented comment is still a comment.
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      const std::size_t close = line.find(']');
      // The section is the text between "[" and the first "]", or the rest of the line when there
      // is no "]".
      section = std::string(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
      continue;
    }
    const std::size_t equals = line.find('=');
    // A line without "=" carries no value.
    if (equals == std::string_view::npos) continue;
    std::string_view key = line.substr(0, equals);
    while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.remove_suffix(1);
    std::string_view value = line.substr(equals + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    std::string_view kept = value;
    while (!kept.empty() && (kept.back() == ' ' || kept.back() == '\t')) kept.remove_suffix(1);
    // Warns only when the value has trailing blanks and something is left: "Version " warns, a
    // value of blanks alone does not.
    if (kept.empty() || kept.size() == value.size()) continue;
    findings.Warning("config/cg.txt line " + std::to_string(lineNumber) + ": [" + section + "] " +
                     std::string(key) + ": the blank at the end of \"" + std::string(value) +
                     "\" is dropped when the program reads it (it reads \"" + std::string(kept) +
                     "\"); drop it, or, to keep a gap, end the text with a visible character or a full-width "
                     "space");
  }
}

// A launcher button's picture name, config/N_n.png or config/N_d.png.
bool IsLinkPictureName(const std::string& name) {
  static constexpr std::string_view kPrefix = "config/";
  if (!name.starts_with(kPrefix) || !(name.ends_with("_n.png") || name.ends_with("_d.png"))) return false;
  // The part between "config/" and the six-character suffix: "config/12_d.png" gives "12";
  // "config/_n.png" gives an empty part and is refused.
  const std::string_view number = std::string_view(name).substr(kPrefix.size(), name.size() - kPrefix.size() - 6);
  return !number.empty() && number.find_first_not_of("0123456789") == std::string_view::npos;
}

// Files in the package the program never opens. With firstUrl the launcher is never shown,
// so its button pictures are said once, with that cause.
void CheckUnreadFiles(const ProductFiles& files, const std::set<std::string>& read, const LauncherConfig& config,
                      Findings& findings) {
  // Any start mode other than the launcher counts as direct.
  const bool direct = app::SelectStartMode(config.Global().firstUrlBytes) != app::StartMode::launcher;
  std::vector<std::string> buttonPictures;
  for (const auto& [name, entry] : files.entries) {
    // Files the program opens are not reported.
    if (read.count(name) != 0) continue;
    if (direct && IsLinkPictureName(name)) {
      buttonPictures.push_back(name);
    } else {
      findings.Warning(name + ": the program never reads this file");
    }
  }
  if (buttonPictures.empty()) return;
  std::string names;
  // At most three names are listed and the rest counted: five pictures give "a, b, c and 2 more".
  for (std::size_t i = 0; i < buttonPictures.size() && i < 3; ++i) names += (i ? ", " : "") + buttonPictures[i];
  if (buttonPictures.size() > 3) names += " and " + std::to_string(buttonPictures.size() - 3) + " more";
  findings.Warning(ConfigKey("global", "firstUrl") +
                   " is set, so the game window opens at start and the launcher with its buttons is never shown: "
                   "the program never reads the button pictures " +
                   names + "; leave them out, or firstUrl empty for the launcher");
}

// A program that still carries its symbol table: lintian refuses a Debian package of it.
void CheckProgram(const TargetProgram& program, Findings& findings) {
  // Said only of an ELF program that carries a symbol table and is not a preview.
  if (!program.elf || !program.symbolTable || program.preview) return;
  findings.Warning(
      "the program is not stripped (it carries its symbol table): a Debian package of it fails lintian "
      "(unstripped-binary-or-object) and is larger; pack the Release build "
      "(build/linux-release/app/launcher, its debug information kept apart in launcher.debug), or strip the "
      "program before packing (strip --strip-all launcher), never after");
}

}  // namespace

TargetProgram DescribeProgram(const std::vector<std::uint8_t>& executable) {
  TargetProgram program;
  // The four-byte ELF mark; a shorter file is not ELF.
  program.elf = executable.size() >= 4 && executable[0] == 0x7F && executable[1] == 'E' && executable[2] == 'L' &&
                executable[3] == 'F';
  // The symbol table is looked for only in an ELF file.
  program.symbolTable = program.elf && ElfCarriesSymbolTable(executable);
  return program;
}

std::string RecordCountProblem(const configuration::LauncherConfig& config) {
  const CSimpleIniA& document = config.Document();
  // Checked in order, and the first failing rule is the only one reported.
  if (document.GetSection("global") == nullptr) {
    return "config/cg.txt: there is no [global] section, so linkCount reads as 0 and the program ends at start";
  }
  const char* links = document.GetValue("global", "linkCount", nullptr);
  // A missing linkCount, or one ReadDecimal reads as below 1.
  if (links == nullptr || platform::ReadDecimal(links) < 1) {
    std::string problem = ConfigKey("global", "linkCount") + ": ";
    if (links == nullptr) {
      problem += "missing";
    } else {
      problem.append("\"").append(links).append("\"");
    }
    return problem + "; it must be at least 1, or the program ends at start";
  }
  // The first count above kMaxRecords is named; later ones are not checked.
  for (const char* key : {"linkCount", "menuCount", "picCount", "gameButtonCount"}) {
    const char* value = document.GetValue("global", key, nullptr);
    if (value != nullptr && platform::ReadDecimal(value) > configuration::kMaxRecords) {
      return ConfigKey("global", key) + ": \"" + value + "\"; a product may have at most " +
             std::to_string(configuration::kMaxRecords) +
             " records of a kind (each is a window or a picture), or the program ends at start";
    }
  }
  return {};
}

Findings CheckProduct(const ProductFiles& files, const TargetProgram& program) {
  Findings findings;
  CheckProgram(program, findings);
  LauncherConfig config;
  ParseNotes notes;
  // Attached before the parse so the notes see every overflow and key read.
  config.SetParseObserver(&notes);
  bool parsed = false;
  if (const ProductEntry* text = files.Find(kConfigText); text == nullptr) {
    std::string message = "config/cg.txt: missing; the program ends at start without it";
    // The hint for a directory given one level too high, where the text's entry becomes
    // config/config/cg.txt.
    if (files.Find("config/config/cg.txt") != nullptr) {
      message += " (the directory holds config/cg.txt: give the config directory itself)";
    }
    findings.Error(std::move(message));
  } else if (text->bytes.size() > configuration::kMaxConfigTextBytes) {
    findings.Error("config/cg.txt: " + std::to_string(text->bytes.size()) + " bytes; the program reads at most " +
                   SizeText(configuration::kMaxConfigTextBytes) + " of configuration and ends at start");
  } else {
    const std::string_view bytes(reinterpret_cast<const char*>(text->bytes.data()), text->bytes.size());
    // The parse and the text checks after it run only on text that CheckConfigText accepts.
    if (CheckConfigText(bytes, findings)) {
      parsed = ParseAsTheProgram(bytes, config, findings);
      CheckFieldWidths(notes, findings);
      CheckTrailingBlanks(bytes, findings);
    }
  }

  // The pictures get the configuration only when it parsed, otherwise null.
  std::set<std::string> read = CheckPictures(files, parsed ? &config : nullptr, findings);
  CheckProductIcon(files, findings);
  // The icon's name is counted as read whether or not the product has one.
  read.insert(kProductIcon);
  // Without a parsed configuration the key, flow, value and unread-file checks are skipped.
  if (!parsed) return findings;
  CheckUnreadKeys(config, notes, findings);
  CheckLauncherFlow(config, !program.preview, findings);
  CheckValues(files, config, program.elf, findings);
  // The text itself is read by the program, so it never counts as unread.
  read.insert(kConfigText);
  CheckUnreadFiles(files, read, config, findings);
  return findings;
}

}  // namespace pack
