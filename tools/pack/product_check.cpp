#include "tools/pack/product_check.h"

#include <string_view>

#include "configuration/input_limits.h"
#include "configuration/launcher_config.h"
#include "tools/pack/config_text_check.h"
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
  for (const configuration::FieldOverflow& overflow : notes.Overflows()) {
    findings.Error(ConfigKey(overflow.section, overflow.key) + ": the value is " + std::to_string(overflow.length) +
                   " bytes long; at most " + std::to_string(overflow.room) + " bytes fit");
  }
}

}  // namespace

std::string RecordCountProblem(const configuration::LauncherConfig& config) {
  const CSimpleIniA& document = config.Document();
  if (document.GetSection("global") == nullptr) {
    return "config/cg.txt: there is no [global] section, so linkCount reads as 0 and the program ends at start";
  }
  const char* links = document.GetValue("global", "linkCount", nullptr);
  if (links == nullptr || platform::ReadDecimal(links) < 1) {
    std::string problem = ConfigKey("global", "linkCount") + ": ";
    if (links == nullptr) {
      problem += "missing";
    } else {
      problem.append("\"").append(links).append("\"");
    }
    return problem + "; it must be at least 1, or the program ends at start";
  }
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

Findings CheckProduct(const ProductFiles& files) {
  Findings findings;
  LauncherConfig config;
  ParseNotes notes;
  config.SetParseObserver(&notes);
  bool parsed = false;
  if (const ProductEntry* text = files.Find(kConfigText); text == nullptr) {
    std::string message = "config/cg.txt: missing; the program ends at start without it";
    if (files.Find("config/config/cg.txt") != nullptr) {
      message += " (the directory holds config/cg.txt: give the config directory itself)";
    }
    findings.Error(std::move(message));
  } else if (text->bytes.size() > configuration::kMaxConfigTextBytes) {
    findings.Error("config/cg.txt: " + std::to_string(text->bytes.size()) + " bytes; the program reads at most " +
                   SizeText(configuration::kMaxConfigTextBytes) + " of configuration and ends at start");
  } else {
    const std::string_view bytes(reinterpret_cast<const char*>(text->bytes.data()), text->bytes.size());
    if (CheckConfigText(bytes, findings)) {
      parsed = ParseAsTheProgram(bytes, config, findings);
      CheckFieldWidths(notes, findings);
    }
  }

  std::set<std::string> read = CheckPictures(files, parsed ? &config : nullptr, findings);
  CheckProductIcon(files, findings);
  read.insert(kProductIcon);
  if (!parsed) return findings;
  CheckUnreadKeys(config, notes, findings);
  CheckLauncherFlow(config, findings);
  CheckValues(files, config, findings);
  read.insert(kConfigText);
  for (const auto& [name, entry] : files.entries) {
    if (read.count(name) == 0) findings.Warning(name + ": the program never reads this file");
  }
  return findings;
}

}  // namespace pack
