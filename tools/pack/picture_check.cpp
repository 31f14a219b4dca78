#include "tools/pack/picture_check.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iterator>
#include <optional>

#include "configuration/config_records.h"
#include "configuration/input_limits.h"
#include "tools/pack/png_check.h"

namespace pack {
namespace {

using configuration::GamePicItem;
using configuration::LauncherConfig;

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// Checks one picture entry; answers its decoded header when it would decode.
std::optional<PngCheck> CheckPicture(const ProductFiles& files, const std::string& name,
                                     const std::string& purpose, Findings& findings) {
  const ProductEntry* entry = files.Find(name);
  if (entry == nullptr) {
    std::string text = name + ": missing (" + purpose + ")";
    for (const auto& [other, unused] : files.entries) {
      if (SameIgnoringCase(other, name))
        text += "; there is " + other + ", but names must match in letter case";
    }
    findings.Error(std::move(text));
    return std::nullopt;
  }
  PngCheck png = CheckPng(entry->bytes);
  if (!png.ok) {
    findings.Error(name + ": not a decodable PNG picture: " + png.problem + " (" + purpose + ")");
    return std::nullopt;
  }
  for (const std::string& warning : png.warnings) findings.Warning(name + ": decodes, but libpng says: " + warning);
  return png;
}

const char* ButtonKind(std::int32_t type) {
  switch (type) {
    case configuration::kLinkButton: return "a link button";
    case configuration::kMinimiseButton: return "a minimise button";
    default: return "a close button";
  }
}

// The launcher's buttons: link N of types 1 to 3 shows config/N_n.png and config/N_d.png;
// page areas (type 4) and unknown types have no pictures.
void CheckLinkPictures(const ProductFiles& files, const LauncherConfig& config, std::set<std::string>& read,
                       Findings& findings) {
  const auto& links = config.Links();
  for (std::size_t i = 0; i < links.size(); ++i) {
    const std::int32_t type = links[i].type;
    const std::string section = "link" + std::to_string(i + 1);
    if (type < configuration::kLinkButton || type > configuration::kPageArea) {
      findings.Warning(ConfigKey(section, "type") + ": " + std::to_string(type) +
                       " is neither a button (1 to 3) nor a page area (4); the launcher skips this link");
    }
    if (type < configuration::kLinkButton || type > configuration::kCloseButton) continue;
    const std::string purpose = "[" + section + "] is " + ButtonKind(type) + " and shows it";
    for (const bool pressed : {false, true}) {
      const std::string name = LinkPictureName(i + 1, pressed);
      read.insert(name);
      CheckPicture(files, name, purpose, findings);
    }
  }
}

// Whether the game window binds a record's shortCut: records of the window's own commands
// (close, hide, settings, minimise, maximise, restore), keys F1 to F12 save F10, which
// reaches the window as a system key the window does not look at.
bool BindsKey(const configuration::GameButtonItem& button) {
  static constexpr std::int32_t kBound[] = {5, 6, 7, 8, 10, 11};
  return std::find(std::begin(kBound), std::end(kBound), button.type) != std::end(kBound) &&
         button.shortCut >= 1 && button.shortCut <= 12 && button.shortCut != 10;
}

bool IsPictureNumber(std::int32_t number, const LauncherConfig& config) {
  return number >= 1 && static_cast<std::size_t>(number) <= config.GamePics().size();
}

// Warns when a picture record (`frames` frames one under the other) reaches outside the sheet.
void CheckInsideSheet(std::int32_t number, int frames, const PngCheck& sheet, const LauncherConfig& config,
                      Findings& findings) {
  const GamePicItem& pic = config.GamePics()[static_cast<std::size_t>(number - 1)];
  if (pic.width > 0 && pic.height > 0 && !configuration::PictureSizeAllowed(pic.width, pic.height)) {
    findings.Error(ConfigSection("gamePic" + std::to_string(number)) + ": a piece of " + std::to_string(pic.width) +
                   "x" + std::to_string(pic.height) + " is larger than a skin picture may be; the program cuts no such piece");
    return;
  }
  const std::int64_t bottom =
      std::int64_t{pic.y} + std::int64_t{frames} * pic.height + std::int64_t{frames - 1} * pic.interval;
  const bool inside = pic.x >= 0 && pic.y >= 0 && pic.width >= 0 && pic.height >= 0 &&
                      std::int64_t{pic.x} + pic.width <= sheet.width && bottom <= sheet.height;
  if (inside) return;
  findings.Error(ConfigSection("gamePic" + std::to_string(number)) + ": " +
                 (frames > 1 ? "the button's three frames reach" : "reaches") + " outside config/style.png (" +
                 std::to_string(sheet.width) + "x" + std::to_string(sheet.height) +
                 "); the game window would cut pieces that are not there. Move the rectangle inside the sheet");
}

// The frame pieces and game buttons name picture records by number.
void CheckPictureNumbers(const LauncherConfig& config, const std::optional<PngCheck>& sheet,
                         Findings& findings) {
  const std::string pictures = " (picCount is " + std::to_string(config.GamePics().size()) + ")";
  std::set<std::int32_t> edgePictures;
  for (std::size_t i = 0; i < config.EdgeImages().size(); ++i) {
    const std::int32_t number = config.EdgeImages()[i];
    const std::string key = "edgeImage" + std::to_string(i + 1);
    if (IsPictureNumber(number, config)) {
      edgePictures.insert(number);
      continue;
    }
    const bool absent = config.Document().GetValue("global", key.c_str()) == nullptr;
    findings.Error(ConfigKey("global", key) + ": picture " + std::to_string(number) + " does not exist" +
                   pictures + (absent ? "; the key is missing and defaults to 9" : "") +
                   "; the game window has no frame piece");
  }
  std::set<std::int32_t> buttonPictures;
  const auto& buttons = config.GameButtons();
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const std::int32_t number = buttons[i].image;
    if (IsPictureNumber(number, config)) {
      buttonPictures.insert(number);
      continue;
    }
    // Picture 0: a key-only command, legal as long as it binds a key.
    if (number == 0) {
      if (!BindsKey(buttons[i])) {
        findings.Warning(ConfigSection("gamebutton" + std::to_string(i + 1)) +
                         ": image 0 shows no button, and the record binds no key either; it does nothing");
      }
      continue;
    }
    findings.Error(ConfigKey("gamebutton" + std::to_string(i + 1), "image") + ": picture " +
                   std::to_string(number) + " does not exist" + pictures +
                   "; the game window would not make this button");
  }
  if (!sheet) return;
  for (const std::int32_t number : edgePictures) CheckInsideSheet(number, 1, *sheet, config, findings);
  for (const std::int32_t number : buttonPictures) CheckInsideSheet(number, 3, *sheet, config, findings);
}

}  // namespace

std::set<std::string> CheckPictures(const ProductFiles& files, const LauncherConfig* config,
                                    Findings& findings) {
  std::set<std::string> read = {kLauncherSkin, kGameSkin, kGameLogo};
  const std::optional<PngCheck> face =
      CheckPicture(files, kLauncherSkin, "the launcher window's face, decoded at start", findings);
  // The face's shape is its alpha: without it the launcher shows as an opaque rectangle.
  if (face && !face->alpha) {
    findings.Error(std::string(kLauncherSkin) +
                   ": the picture has no alpha channel, so the launcher shows as an opaque rectangle without "
                   "its shape; save it as RGBA (PNG with alpha), transparent where the desktop should show");
  }
  const std::optional<PngCheck> sheet =
      CheckPicture(files, kGameSkin, "the game window's skin sheet", findings);
  CheckPicture(files, kGameLogo, "the game window's logo", findings);
  if (config == nullptr) return read;
  // With a game address of more than two bytes the game window opens directly and the
  // launcher, with its buttons, is never shown.
  if (config->Global().firstUrlBytes <= 2) CheckLinkPictures(files, *config, read, findings);
  CheckPictureNumbers(*config, sheet, findings);
  return read;
}

}  // namespace pack
