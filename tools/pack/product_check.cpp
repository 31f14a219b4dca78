#include "tools/pack/product_check.h"

#include <string_view>

#include "configuration/launcher_config.h"
#include "tools/pack/config_text_check.h"
#include "tools/pack/picture_check.h"
#include "tools/pack/unread_keys.h"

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
  if (!parsed) {
    const CSimpleIniA& document = config.Document();
    if (document.GetSection("global") == nullptr) {
      findings.Error(
          "config/cg.txt: there is no [global] section, so linkCount reads as 0 and the program ends at "
          "start");
    } else {
      const char* value = document.GetValue("global", "linkCount", nullptr);
      findings.Error(ConfigKey("global", "linkCount") + ": " +
                     (value ? "\"" + std::string(value) + "\"" : "missing") +
                     "; it must be at least 1, or the program ends at start");
    }
  }
  return parsed;
}

// Texts longer than their fields: the program would cut them.
void CheckFieldWidths(const LauncherConfig& config, Findings& findings) {
  for (const configuration::FieldOverflow& overflow : config.Overflows()) {
    findings.Error(ConfigKey(overflow.section, overflow.key) + ": the value is " +
                   std::to_string(overflow.length) + " bytes long; at most " + std::to_string(overflow.room) +
                   " bytes fit");
  }
}

}  // namespace

Findings CheckProduct(const ProductFiles& files) {
  Findings findings;
  LauncherConfig config;
  bool parsed = false;
  if (const ProductEntry* text = files.Find(kConfigText); text == nullptr) {
    std::string message = "config/cg.txt: missing; the program ends at start without it";
    if (files.Find("config/config/cg.txt") != nullptr) {
      message += " (the directory holds config/cg.txt: give the config directory itself)";
    }
    findings.Error(std::move(message));
  } else {
    const std::string_view bytes(reinterpret_cast<const char*>(text->bytes.data()), text->bytes.size());
    if (CheckConfigText(bytes, findings)) {
      parsed = ParseAsTheProgram(bytes, config, findings);
      CheckFieldWidths(config, findings);
    }
  }

  std::set<std::string> read = CheckPictures(files, parsed ? &config : nullptr, findings);
  if (!parsed) return findings;
  CheckUnreadKeys(config, findings);
  read.insert(kConfigText);
  for (const auto& [name, entry] : files.entries) {
    if (read.count(name) == 0) findings.Warning(name + ": the program never reads this file");
  }
  return findings;
}

}  // namespace pack
