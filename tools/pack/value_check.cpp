/*
 * Checks values in cg.txt that parse but would misbehave, adding an error or a warning to findings
 * with the text to write instead. CheckValues runs the checks in a fixed order, so findings come
 * out as version, colours, port, server, update key, game records, then launcher places. Some
 * checks read the raw text through Raw, so an absent key, which the program replaces with its
 * default, is told apart from a written one. Others use the parsed fields of LauncherConfig.
 * ColourProblem lies outside the unnamed namespace and answers an empty string for a good colour.
 */
#include "tools/pack/value_check.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "configuration/png_size.h"
#include "game/game_commands.h"
#include "platform/text_reading.h"
#include "update/minisign.h"
#include "update/update_urls.h"
#include "update/version_number.h"

namespace pack {
namespace {

using configuration::LauncherConfig;

// The largest colour, 16777215, with all three channel bytes at 0xFF.
constexpr std::uint32_t kWhite = 0xFFFFFF;

// Characters, not one-character literals, before a string: GCC 12 at -O3 reports a false
// -Wrestrict on `"x" + string` (GCC bug 105329).
std::string Quoted(std::string_view text) { return '"' + std::string(text) + '"'; }

// Empty text fails. Each char is cast to unsigned char before the ctype test, so bytes above 127
// stay in range.
bool AllOf(std::string_view text, int (*accept)(int)) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [accept](char c) {
    return accept(static_cast<unsigned char>(c)) != 0;
  });
}

// Letter digits map through lower case, with 'a' as 10; any character outside the base, such as
// '-', or 'g' in base 16, gives nothing. At most 10 characters are read, summed in 64 bits, so the
// value cannot wrap before the 32-bit test: "4294967296" gets through the loop and is refused at
// the end.
std::optional<std::uint32_t> Number(std::string_view digits, int base) {
  if (digits.empty() || digits.size() > 10) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : digits) {
    const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10;
    if (digit < 0 || digit >= base) return std::nullopt;
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
  }
  if (value > 0xFFFFFFFFu) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

// Packs the program's 0x00BBGGRR order, with red in the lowest byte: (255, 216, 112) gives
// 0x70D8FF, which is 7395583.
std::uint32_t FromRgb(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  return blue << 16 | green << 8 | red;
}

// The raw text of a key as written, or nothing when the key is absent.
std::optional<std::string> Raw(const LauncherConfig& config, const std::string& section, const char* key) {
  // nullptr as the default tells an absent key apart from one written empty.
  const char* value = config.Document().GetValue(section.c_str(), key, nullptr);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// An absent key is left to the program's default; only written text is checked.
void CheckColour(const LauncherConfig& config, const std::string& section, const char* key, Findings& findings) {
  const std::optional<std::string> text = Raw(config, section, key);
  if (!text) return;
  const std::string problem = ColourProblem(*text);
  if (!problem.empty()) findings.Error(ConfigKey(section, key) + ": " + problem);
}

void CheckPort(const LauncherConfig& config, Findings& findings) {
  const std::optional<std::string> text = Raw(config, "global", "port");
  if (!text) return;
  // Digits only, so "+80" or " 80" is refused. Leading zeros pass: "080" reads as 80. Both 0 and
  // values past 65535 fail the range test.
  const std::optional<std::uint32_t> port = AllOf(*text, isdigit) ? Number(*text, 10) : std::nullopt;
  if (port && *port >= 1 && *port <= 65535) return;
  findings.Error(ConfigKey("global", "port") + ": " + Quoted(*text) +
                 " is not a port; write a decimal number from 1 to 65535 (80 for http, 443 for https), "
                 "or leave the key out for 80");
}

// A minisign secret key file's second line: the base64 of "Ed", the key derivation ("Sc",
// or two zero bytes when unencrypted) and "B2". Its first line names it too.
bool IsMinisignSecretKey(std::string_view text) {
  // A match on either second-line prefix or on the phrase from the first line counts, so pasting
  // either line of the file is caught.
  return text.starts_with("RWRTY0Iy") || text.starts_with("RWQAAEIy") || text.find("secret key") != std::string_view::npos;
}

// The update server is a host name or address, perhaps after "http://" or "https://": the
// program puts ":" and port after it, and the paths after that.
void CheckServer(const LauncherConfig& config, Findings& findings) {
  const std::string& server = config.Global().server;
  std::string_view host = server;
  // Each scheme is stripped at most once, ignoring case; what remains is the host and anything
  // written after it.
  for (const std::string_view scheme : {"http://", "https://"}) {
    if (platform::StartsWithNoCase(host, scheme)) host.remove_prefix(scheme.size());
  }
  // An empty server means no update server and is fine; only a value that held nothing but a
  // scheme is an error.
  if (host.empty()) {
    if (!server.empty()) {
      findings.Error(ConfigKey("global", "server") + ": " + Quoted(server) +
                     " names no host; write the update server's name or address, such as updates.example.com");
    }
    return;
  }
  // The host ends at the first '/', '?', '#' or backslash; name is the part before it.
  const std::size_t pathAt = host.find_first_of("/?#\\");
  const std::string_view name = host.substr(0, pathAt);
  // A bracketed IPv6 address holds colons of its own.
  const std::size_t colonAt = name.find(':', name.starts_with('[') ? name.find(']') : 0);
  // tried is the address the program would build from these values, shown so the operator sees the
  // broken result.
  const std::string tried = update::BuildUrl(server, config.Global().port, config.Global().versionUrl);
  // The scheme as written, empty when there was none, is kept for the suggested server value.
  const std::string scheme = server.substr(0, server.size() - host.size());
  if (colonAt != std::string_view::npos) {
    const std::string_view portText = name.substr(colonAt + 1);
    findings.Error(ConfigKey("global", "server") + ": " + Quoted(server) +
                   " holds a port; the program adds its own port after it and asks for " + tried +
                   ", which no server answers; write server=" + scheme + std::string(name.substr(0, colonAt)) +
                   (portText.empty() ? std::string() : " and port=" + std::string(portText)) +
                   (pathAt == std::string_view::npos ? "" : ", and put the path at the start of versionUrl and exeUrl"));
    return;
  }
  if (pathAt != std::string_view::npos) {
    const std::string_view path = host.substr(pathAt);
    findings.Error(ConfigKey("global", "server") + ": " + Quoted(server) +
                   " holds a path; the program puts the port after the whole value and asks for " + tried +
                   "; write server=" + scheme + std::string(name) + " and put " + Quoted(path) +
                   " at the start of versionUrl and exeUrl");
  }
}

void CheckUpdateKey(const LauncherConfig& config, bool linuxProgram, Findings& findings) {
  const std::string& key = config.Global().updateKey;
  if (key.empty()) {
    // With no key set, only the Linux program with a server set draws a warning; otherwise an
    // empty key is fine.
    if (linuxProgram && !config.Global().server.empty()) {
      findings.Warning(ConfigKey("global", "updateKey") +
                       ": empty, but server is set: the Linux program accepts only updates signed with this key, "
                       "so it never updates; write the second line of the minisign.pub that `minisign -G` wrote, "
                       "or leave server out");
    }
    return;
  }
  // A key that parses as a public key is accepted with no further check.
  if (update::minisign::ParsePublicKey(key)) return;
  if (IsMinisignSecretKey(key)) {
    // Never repeated: the terminal and its scrollback are no place for it.
    findings.Error(ConfigKey("global", "updateKey") +
                   ": this is a minisign secret key (not shown here); never ship it: use the public key's second "
                   "line, from the minisign.pub that `minisign -G` wrote beside it (56 characters beginning with RW)");
    return;
  }
  findings.Error(ConfigKey("global", "updateKey") + ": " + Quoted(key) +
                 " is not a minisign public key; copy the second line of the minisign.pub that "
                 "`minisign -G` wrote (56 characters beginning with RW)");
}

// 'F', not "F": see Quoted.
std::string FunctionKey(std::int32_t key) { return 'F' + std::to_string(key); }

// Record types the game window acts on, and the function keys the records bind.
void CheckGameRecords(const LauncherConfig& config, Findings& findings) {
  // For each function key, the first section that bound it.
  std::map<std::int32_t, std::string> boundBy;
  // binds says whether the record's type has a command for the key to trigger. Keys outside 1 to
  // 12 are reported even when it does not, while F10 and clashes are checked only for binding
  // records.
  const auto noteKey = [&](const std::string& section, std::int32_t key, bool binds) {
    if (key == 0) return;
    if (key < 0 || key > 12) {
      findings.Warning(ConfigKey(section, "shortCut") + ": " + std::to_string(key) +
                       " is no function key; write 1 to 12 for F1 to F12, or 0 for none");
      return;
    }
    if (!binds) return;
    if (key == 10) {
      findings.Warning(ConfigKey(section, "shortCut") +
                       ": F10 never reaches the game window (the system keeps it for menus); choose another key");
      return;
    }
    const auto [it, fresh] = boundBy.emplace(key, section);
    if (!fresh) {
      findings.Error(ConfigKey(section, "shortCut") + ": " + FunctionKey(key) + " is already bound by [" +
                     it->second + "]; the later record takes the key and the earlier one loses it");
    }
  };
  const auto& buttons = config.GameButtons();
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    // Records are numbered from 1 in the order LauncherConfig holds them, to name the section each
    // came from.
    const std::string section = "gamebutton" + std::to_string(i + 1);
    const std::int32_t type = buttons[i].type;
    // Types 1 and 12 are accepted as links even without a command; their shortcut counts as
    // binding only if ButtonCommand gives one for the type.
    const bool link = type == 1 || type == 12;
    if (!link && !game::ButtonCommand(type)) {
      findings.Warning(ConfigKey(section, "type") + ": " + std::to_string(type) +
                       " is no game button; write 1 or 12 (link), 5 (close), 6 (maximise), 7 (minimise), "
                       "8 (hide to the tray), 10 (restore) or 11 (settings menu)");
    }
    noteKey(section, buttons[i].shortCut, game::ButtonCommand(type).has_value());
  }
  const auto& menus = config.Menus();
  for (std::size_t i = 0; i < menus.size(); ++i) {
    const std::string section = "menu" + std::to_string(i + 1);
    const std::int32_t type = menus[i].type;
    // Type 4 is accepted as a menu entry without a command.
    if (type != 4 && !game::MenuCommand(type)) {
      findings.Warning(ConfigKey(section, "type") + ": " + std::to_string(type) +
                       " is no menu entry; write 1 (restart), 2 (clear the cache), 3 (full screen) or 4 (version)");
    }
    noteKey(section, menus[i].shortCut, game::MenuCommand(type).has_value());
  }
}

// Nothing when the product lacks the file or PngSize cannot read its size.
std::optional<configuration::PictureSize> SizeOf(const ProductFiles& files, const std::string& name) {
  const ProductEntry* entry = files.Find(name);
  if (entry == nullptr) return std::nullopt;
  return configuration::PngSize(entry->bytes.data(), entry->bytes.size());
}

std::string SizeText(std::int64_t width, std::int64_t height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

// The launcher's buttons and page areas lie on its face. A button takes the size of its
// pictures, so a size its record gives that differs from them is not used.
void CheckLauncherPlaces(const ProductFiles& files, const LauncherConfig& config, Findings& findings) {
  if (config.Global().firstUrlBytes > 2) return;  // the launcher is never shown
  const std::optional<configuration::PictureSize> face = SizeOf(files, kLauncherSkin);
  if (!face) return;
  const auto& links = config.Links();
  for (std::size_t i = 0; i < links.size(); ++i) {
    const auto& link = links[i];
    // Only types from kLinkButton to kPageArea are placed on the face; all others are skipped.
    if (link.type < configuration::kLinkButton || link.type > configuration::kPageArea) continue;
    const std::string section = "link" + std::to_string(i + 1);
    const bool area = link.type == configuration::kPageArea;
    // 64-bit sizes keep x + width from overflowing in the bounds test below.
    std::int64_t width = link.width;
    std::int64_t height = link.height;
    // A button's size comes from its normal picture, so the record's width and height only draw a
    // warning when they differ from it.
    if (!area) {
      const std::optional<configuration::PictureSize> normal = SizeOf(files, LinkPictureName(i + 1, false));
      const std::optional<configuration::PictureSize> pressed = SizeOf(files, LinkPictureName(i + 1, true));
      if (!normal) continue;  // the picture check has said why
      width = normal->width;
      height = normal->height;
      if (pressed && (pressed->width != normal->width || pressed->height != normal->height)) {
        findings.Warning(LinkPictureName(i + 1, true) + ": " + SizeText(pressed->width, pressed->height) + ", but " +
                         LinkPictureName(i + 1, false) + " is " + SizeText(width, height) +
                         "; the pressed picture should have the button's size");
      }
      // width and height both 0 mean they were left out, and draw no warning.
      if ((link.width != 0 || link.height != 0) && (link.width != width || link.height != height)) {
        findings.Warning(ConfigSection(section) + ": width and height say " + SizeText(link.width, link.height) +
                         ", but a button takes the size of its picture " + LinkPictureName(i + 1, false) + " (" +
                         SizeText(width, height) + "); make the picture that size, or leave width and height out");
      }
    }
    // For example, the starter's page area at 16, 52 of 608x332 ends at 624, 384, inside a 640x400
    // face. A zero or negative size fails this test too.
    if (link.x < 0 || link.y < 0 || width <= 0 || height <= 0 || link.x + width > face->width ||
        link.y + height > face->height) {
      findings.Error(ConfigSection(section) + ": the " + (area ? "page area" : "button") + " at x " +
                     std::to_string(link.x) + ", y " + std::to_string(link.y) + " of " + SizeText(width, height) +
                     " does not lie on the launcher's face (config/main1.png, " +
                     SizeText(face->width, face->height) + ")" +
                     (area && (width <= 0 || height <= 0) ? "; give the page area a width and a height" : "") +
                     "; place it inside");
    }
  }
}

}  // namespace

// An empty answer means the text is a good colour. Otherwise the answer explains the byte order
// and, when the text looks like another colour notation, gives the decimal to write: "#FFD870"
// gives 7395583.
std::string ColourProblem(std::string_view text) {
  // Digits only: good up to 16777215. More than 10 digits, or a value past that range, is reported
  // as too large.
  if (AllOf(text, isdigit)) {
    const std::optional<std::uint32_t> value = Number(text, 10);
    if (value && *value <= kWhite) return {};
    return Quoted(text) + " is larger than a colour may be; the largest, white, is 16777215";
  }
  std::string problem = Quoted(text) +
                        " is not a colour; a colour is a decimal number whose bytes read 0x00BBGGRR (blue, green, "
                        "red: red is the lowest byte, the reverse of a web colour's RRGGBB)";
  const auto channels = [](std::uint32_t colour) {
    return "red " + std::to_string(colour & 0xFF) + ", green " + std::to_string(colour >> 8 & 0xFF) + ", blue " +
           std::to_string(colour >> 16);
  };
  // A leading '#', '0x' or '0X' is removed before the hex tests; hash records whether it was '#'.
  std::string_view digits = text;
  const bool hash = digits.starts_with('#');
  const bool prefixed = digits.starts_with("0x") || digits.starts_with("0X");
  digits.remove_prefix(hash ? 1 : prefixed ? 2 : 0);
  // Six hex digits after '#' are read as RRGGBB and swapped into BBGGRR.
  if (hash && digits.size() == 6 && AllOf(digits, isxdigit)) {
    const std::uint32_t rgb = *Number(digits, 16);
    const std::uint32_t colour = FromRgb(rgb >> 16, rgb >> 8 & 0xFF, rgb & 0xFF);
    return problem + ": for the web colour " + Quoted(text) + " (" + channels(colour) + ") write " +
           std::to_string(colour);
  }
  if (!hash && !digits.empty() && digits.size() <= 6 && AllOf(digits, isxdigit)) {
    // Hexadecimal without "#": the digits may mean a web colour or the program's own order.
    const std::uint32_t value = *Number(digits, 16);
    const std::uint32_t web = FromRgb(value >> 16, value >> 8 & 0xFF, value & 0xFF);
    return problem + ". " + Quoted(text) + " reads two ways: as a web colour RRGGBB (" + channels(web) +
           ") write " + std::to_string(web) + "; as BBGGRR (" + channels(value) + ") write " +
           std::to_string(value);
  }
  // Exactly two commas are read as red, green and blue; each part is trimmed of spaces and must be
  // 0 to 255. "255, 216, 112" gives 7395583.
  if (std::count(text.begin(), text.end(), ',') == 2) {
    std::uint32_t parts[3] = {};
    std::size_t start = 0;
    bool ok = true;
    for (int i = 0; i < 3 && ok; ++i) {
      const std::size_t comma = text.find(',', start);
      std::string_view part = text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
      while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
      while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
      const std::optional<std::uint32_t> value = AllOf(part, isdigit) ? Number(part, 10) : std::nullopt;
      ok = value && *value <= 255;
      if (ok) parts[i] = *value;
      start = comma + 1;
    }
    if (ok) {
      const std::uint32_t colour = FromRgb(parts[0], parts[1], parts[2]);
      return problem + ": for " + Quoted(text) + " (" + channels(colour) + ") write " + std::to_string(colour);
    }
  }
  // No recognised notation: only the range and a worked example are offered.
  return problem + ", from 0 to 16777215; white is 16777215, for the web colour #FFD870 write 7395583";
}

// The version in its one form: the update compares it, and a release's own version must
// be the version file's line exactly.
void CheckVersion(const LauncherConfig& config, Findings& findings) {
  // An absent version only matters when a server is set; a version written empty is an error
  // either way.
  const std::optional<std::string> text = Raw(config, "global", "version");
  const std::string key = ConfigKey("global", "version");
  if (!text) {
    // Without an update server nothing compares it.
    if (!config.Global().server.empty()) {
      findings.Error(key + ": missing, and the update compares it with the server's; write the product's version as " +
                     update::kVersionFormWords);
    }
    return;
  }
  if (text->empty()) {
    findings.Error(key + ": empty; write the product's version as " + update::kVersionFormWords);
    return;
  }
  if (!update::IsVersionText(*text)) {
    findings.Error(key + ": " + Quoted(*text) + " is not a version the update can compare; write " +
                   update::kVersionFormWords);
  }
}

// The calls run in this order, so findings come out in this order; the checks share nothing but
// findings.
void CheckValues(const ProductFiles& files, const LauncherConfig& config, bool linuxProgram, Findings& findings) {
  CheckVersion(config, findings);
  CheckColour(config, "global", "titleColor", findings);
  CheckColour(config, "global", "loginCenterColor", findings);
  for (std::size_t i = 0; i < config.GameButtons().size(); ++i) {
    CheckColour(config, "gamebutton" + std::to_string(i + 1), "color", findings);
  }
  CheckPort(config, findings);
  CheckServer(config, findings);
  CheckUpdateKey(config, linuxProgram, findings);
  CheckGameRecords(config, findings);
  CheckLauncherPlaces(files, config, findings);
}

}  // namespace pack
