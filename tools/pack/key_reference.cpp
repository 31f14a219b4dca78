/*
 * Builds the product reference's Markdown key tables. It runs the program's own configuration
 * parse on a minimal product and records, through a parse observer, each key the parse reads, with
 * its section kind, text or number type, field sizes and default. Each recorded key is matched
 * against the hand-written kDescriptions table, which supplies the meaning, whether a number is a
 * colour, and which part of the program uses the key. Keys read without a description, and
 * descriptions never matched, become problems rather than rows. KeyMeaning answers single lookups
 * from the same table.
 */
#include "tools/pack/key_reference.h"

#include <algorithm>
#include <map>
#include <set>
#include <string_view>
#include <utility>

#include "configuration/launcher_config.h"
#include "configuration/parse_observer.h"

namespace pack {
namespace {

// Which window or step uses a key.
constexpr const char* kStart = "start";
constexpr const char* kLauncher = "launcher";
constexpr const char* kGame = "game window";
constexpr const char* kTray = "tray";
constexpr const char* kPage = "game page";
constexpr const char* kUpdate = "self-update";
constexpr const char* kNone = "none";

// One hand-written row of the reference. The kind and key must equal what KindOf and the parse
// produce, since lookups compare both exactly.
struct Description {
  const char* kind;  // "global", "link", "menu", "gamePic", "gamebutton"
  const char* key;
  // Only changes the Kind column of a number key from "number" to "colour"; for a text key it is
  // never shown.
  bool colour;
  const char* meaning;
  // Text for the Used by column: one of the constants above, or a comma-separated list of them.
  const char* usedBy;
};

// The shared meaning for keys that are parsed but have no effect.
constexpr const char* kUnused = "Read but not used.";

// The order here does not set the order of the rows, which follow the order in which the parse
// reads keys. Each (kind, key) pair should appear once: the map in MakeKeyTables keeps the last of
// any duplicates, while KeyMeaning returns the first.
const Description kDescriptions[] = {
    {"global", "gameheader", false,
     "Start of the address that starts the game from the launcher's page: a navigation to an address containing "
     "it closes the launcher and opens the game window on the rest of the address. Must not be empty when the "
     "launcher is used.",
     kLauncher},
    {"global", "linkCount", false, "Number of `[linkN]` sections; at least 1, or the program ends at start.", kStart},
    {"global", "left", false, kUnused, kNone},
    {"global", "right", false, kUnused, kNone},
    {"global", "top", false, kUnused, kNone},
    {"global", "bottom", false, kUnused, kNone},
    {"global", "topLeftImage", false, "Read but not used: the frame pieces are named by `edgeImage1` ... `edgeImage8`.", kNone},
    {"global", "topRightImage", false, "Read but not used (see `edgeImage3`).", kNone},
    {"global", "bottomLeftImage", false, "Read but not used (see `edgeImage6`).", kNone},
    {"global", "bottomRight", false, "Read but not used (see `edgeImage8`).", kNone},
    {"global", "topImage", false, "Read but not used (see `edgeImage2`).", kNone},
    {"global", "leftImage", false, "Read but not used (see `edgeImage4`).", kNone},
    {"global", "htmlHeadHeight", false, kUnused, kNone},
    {"global", "minGameWidth", false, "Smallest width of the game window (never more than the work area).", kGame},
    {"global", "minGameHeight", false, "Smallest height of the game window (never more than the work area).", kGame},
    {"global", "edgeImage1", false, "`[gamePicN]` number of the frame's top-left corner.", kGame},
    {"global", "edgeImage2", false, "`[gamePicN]` number of the top strip (its height is the caption's).", kGame},
    {"global", "edgeImage3", false, "`[gamePicN]` number of the top-right corner.", kGame},
    {"global", "edgeImage4", false, "`[gamePicN]` number of the left border.", kGame},
    {"global", "edgeImage5", false, "`[gamePicN]` number of the right border.", kGame},
    {"global", "edgeImage6", false, "`[gamePicN]` number of the bottom-left corner.", kGame},
    {"global", "edgeImage7", false, "`[gamePicN]` number of the bottom border.", kGame},
    {"global", "edgeImage8", false, "`[gamePicN]` number of the bottom-right corner.", kGame},
    {"global", "titleColor", true, "Colour of the game window's caption text.", kGame},
    {"global", "loginCenterColor", true, "Fill of the launcher's page areas until the first page has loaded.",
     kLauncher},
    {"global", "title", false,
     "The product's name: title of the launcher and the game window, and the game window's painted caption "
     "(page command 6 adds a dash and the page's text).",
     "launcher, game window"},
    {"global", "firstUrl", false,
     "Game address: when longer than 2 bytes the game window opens on it at once and the launcher is not shown.",
     kStart},
    {"global", "notityTitle", false, "Tool tip of the tray icon (spelled `notityTitle`).", kTray},
    {"global", "notifyCloseTitle", false, "Text of the tray menu's exit entry.", kTray},
    {"global", "initname", false,
     "Name of the desktop shortcut and caption of the close and restart confirmations; empty: the executable's "
     "name.",
     "start, launcher, game window"},
    {"global", "from", false, "Origin tag, the third part of the identity the page gets for command 7.", kPage},
    {"global", "clearFlashTitle", false, "Caption of the cache-clearing confirmation.", kGame},
    {"global", "clearFlashMsg", false, "Text of the cache-clearing confirmation.", kGame},
    {"global", "closeMsg", false, "Text of the close and restart confirmations.", "launcher, game window"},
    {"global", "versionUrl", false, "Path of the version file on the update server (first line: `major.minor`).",
     kUpdate},
    {"global", "exeUrl", false,
     "Path of the new executable on the update server; on Linux its minisign signature lies at this path + "
     "`.minisig`.",
     kUpdate},
    {"global", "server", false,
     "Update server host (`updates.example.com`), or `https://updates.example.com` for TLS (recommended). Empty: no "
     "update check.",
     kUpdate},
    {"global", "version", false,
     "This release's version, `major.minor`: two whole numbers without leading zeros, sign or suffix (1.30 is "
     "newer than 1.4; launcher-pack refuses another form, and needs it when `server` is set); also shown after a "
     "version menu entry's title.",
     "self-update, game window"},
    {"global", "updateKey", false,
     "The minisign public key that signs Linux updates (the second line of `minisign.pub`); without it the Linux "
     "program never updates.",
     kUpdate},
    {"global", "addressLookupUrl", false,
     "Page that shows the player's public address between `[` and `]`, for the identity; empty: no request, "
     "127.0.0.1.",
     kPage},
    {"global", "port", false, "Update server port; left at 80 with an `https://` server, 443 is used.", kUpdate},
    {"global", "menuCount", false, "Number of `[menuN]` sections (settings-menu entries).", kGame},
    {"global", "logx", false, "Left of the logo (`logo.png`) in the game window.", kGame},
    {"global", "logy", false, "Top of the logo in the game window.", kGame},
    {"global", "titlex", false, "Left of the caption text's rectangle in the game window.", kGame},
    {"global", "titley", false, "Top of the caption text's rectangle.", kGame},
    {"global", "titleWidth", false, "Width of the caption text's rectangle.", kGame},
    {"global", "titleHeight", false, "Height of the caption text's rectangle.", kGame},
    {"global", "force", false, kUnused, kNone},
    {"global", "picCount", false, "Number of `[gamePicN]` sections (pictures cut from `style.png`).", kGame},
    {"global", "gameButtonCount", false, "Number of `[gamebuttonN]` sections (the game window's buttons).", kGame},

    {"link", "url", false,
     "Address a link button (type 1) opens in the player's browser, or the page an html area (type 4) shows.",
     kLauncher},
    {"link", "x", false, "Left on the launcher's face (`main1.png`).", kLauncher},
    {"link", "y", false, "Top on the launcher's face.", kLauncher},
    {"link", "width", false, "Width of an html area (a button takes its picture's size).", kLauncher},
    {"link", "height", false, "Height of an html area.", kLauncher},
    {"link", "type", false, "1 link button, 2 minimise button, 3 close button, 4 html area; others are skipped.",
     kLauncher},

    {"menu", "title", false, "Text of the settings-menu entry.", kGame},
    {"menu", "type", false, "1 restart, 2 clear the cache, 3 full screen, 4 version (shows `version` after the title).",
     kGame},
    {"menu", "shortCut", false, "Function key that runs the entry's command: 1 to 12 for F1 to F12, 0 none.", kGame},

    {"gamePic", "x", false, "Left of the first frame in `style.png`.", kGame},
    {"gamePic", "y", false, "Top of the first frame in `style.png`.", kGame},
    {"gamePic", "width", false, "Width of one frame.", kGame},
    {"gamePic", "height", false, "Height of one frame.", kGame},
    {"gamePic", "interval", false, "Gap between frames, which lie one under the other (buttons: normal, down, hover).",
     kGame},
    {"gamePic", "count", false, kUnused, kNone},

    {"gamebutton", "x", false, "Left of the button, counted from the window's right edge (so negative: -32 is 32 pixels left of it).", kGame},
    {"gamebutton", "y", false, "Top of the button.", kGame},
    {"gamebutton", "type", false,
     "1 or 12 link (12 can be repointed by page command 4), 5 close, 6 maximise, 7 minimise, 8 hide to the tray "
     "(boss key), 10 restore, 11 settings menu.",
     kGame},
    {"gamebutton", "image", false, "`[gamePicN]` number of the button's three frames; 0: no button, only its key.",
     kGame},
    {"gamebutton", "shortCut", false, "Function key that runs the button's command: 1 to 12 for F1 to F12, 0 none.",
     kGame},
    {"gamebutton", "title", false, "Text drawn on the button.", kGame},
    {"gamebutton", "url", false, "Address a link button opens in the player's browser.", kGame},
    {"gamebutton", "tips", false, "Tool tip of the button.", kGame},
    {"gamebutton", "color", true, "Colour of the button's text.", kGame},
};

// The kind of a section the parse read: its name without the record number.
std::string KindOf(std::string_view section) {
  while (!section.empty() && section.back() >= '0' && section.back() <= '9') section.remove_suffix(1);
  // Only trailing digits are stripped: "gamePic12" becomes "gamePic", "global" stays as it is, and
  // a name made only of digits becomes empty.
  return std::string(section);
}

// A key as the parse read it, kept beyond the parse (whose names are temporaries).
struct ReadKey {
  std::string kind;
  std::string key;
  // When true, textDefault, width and room describe the key; when false, numberDefault does.
  bool isText;
  std::int32_t numberDefault;
  std::string textDefault;
  // Width and room are printed together in the Field column as "width (at most room)".
  std::size_t width;
  std::size_t room;
};

// An observer that ignores key reads and value cuts and keeps only the first shape reported for
// each (kind, key). Numbered sections of one kind therefore yield a single row per key.
class ShapeNotes : public configuration::ParseObserver {
 public:
  void KeyRead(const char*, const char*) override {}
  void ValueCut(const configuration::FieldOverflow&) override {}
  void KeyShaped(const configuration::KeyShape& shape) override {
    ReadKey read{KindOf(shape.section), shape.key, shape.isText, shape.numberDefault, shape.textDefault,
                 shape.width, shape.room};
    // emplace reports false for a pair already seen, so a later section of the same kind adds no
    // duplicate row.
    if (seen_.emplace(read.kind, read.key).second) keys.push_back(std::move(read));
  }

  std::vector<ReadKey> keys;  // in the order the parse reads them

 private:
  std::set<std::pair<std::string, std::string>> seen_;
};

// Escapes '|' as "\|" so that a meaning containing a pipe stays inside its Markdown cell; "a|b"
// becomes "a\|b".
std::string Cell(std::string_view text) {
  std::string cell;
  for (const char c : text) cell += c == '|' ? std::string("\\|") : std::string(1, c);
  return cell;
}

std::string Heading(const std::string& kind) {
  if (kind == "global") return "### `[global]`\n\n";
  // Numbered kinds get a generic heading: "link" gives "### `[linkN]`, N = 1 ... the count".
  return "### `[" + kind + "N]`, N = 1 ... the count\n\n";
}

}  // namespace

std::string KeyMeaning(const std::string& kind, const std::string& key) {
  // A linear scan returning the first match; an unknown pair gives the empty string.
  for (const Description& description : kDescriptions) {
    if (kind == description.kind && key == description.key) return description.meaning;
  }
  return {};
}

KeyTables MakeKeyTables() {
  // One record of each kind: a missing section still gives a record of defaults.
  static constexpr char kText[] = "[global]\r\nlinkCount=1\r\nmenuCount=1\r\npicCount=1\r\ngameButtonCount=1\r\n";
  configuration::LauncherConfig config;
  ShapeNotes notes;
  // Attached before loading and parsing, so that the observer sees every key the parse reads.
  config.SetParseObserver(&notes);
  KeyTables tables;
  // sizeof kText - 1 leaves out the terminating NUL. A failed load or parse gives tables with no
  // Markdown and one problem.
  if (!config.LoadConfigData(kText, sizeof kText - 1) || !config.ParseConfig()) {
    tables.problems.push_back("the reference product does not parse");
    return tables;
  }

  // Descriptions indexed by (kind, key). Each match is erased, so whatever remains after the loop
  // was described but never read.
  std::map<std::pair<std::string, std::string>, const Description*> described;
  for (const Description& description : kDescriptions) described[{description.kind, description.key}] = &description;

  // The kind of the table being written. It is empty until the first row, so no blank line comes
  // before the first heading.
  std::string kind;
  for (const ReadKey& shape : notes.keys) {
    const std::pair<std::string, std::string> name(shape.kind, shape.key);
    const auto found = described.find(name);
    if (found == described.end()) {
      tables.problems.push_back("[" + name.first + "] " + name.second + ": read by the program but not described");
      continue;
    }
    const Description& description = *found->second;
    described.erase(found);
    // Rows are grouped by consecutive kind: a change of kind ends the table with a blank line and
    // opens a new heading and header row.
    if (name.first != kind) {
      if (!kind.empty()) tables.markdown += "\n";
      kind = name.first;
      tables.markdown += Heading(kind);
      tables.markdown += "| Key | Kind | Field (bytes) | Default | Meaning | Used by |\n";
      tables.markdown += "|---|---|---|---|---|---|\n";
    }
    std::string kindText;
    std::string field;
    std::string defaultText;
    if (shape.isText) {
      kindText = "text";
      // Example: width 32 and room 31 print as "32 (at most 31)".
      field = std::to_string(shape.width) + " (at most " + std::to_string(shape.room) + ")";
      // An empty default is printed as the word "empty" rather than as empty backticks.
      defaultText = shape.textDefault.empty() ? "empty" : "`" + shape.textDefault + "`";
    } else {
      kindText = description.colour ? "colour" : "number";
      field = "-";
      defaultText = std::to_string(shape.numberDefault);
    }
    // Only the meaning passes through Cell; the key, kind and usedBy text are inserted as they
    // are.
    tables.markdown += "| `" + name.second + "` | " + kindText + " | " + field + " | " + defaultText + " | " +
                       Cell(description.meaning) + " | " + description.usedBy + " |\n";
  }
  // The leftovers come in map order, that is sorted by kind and then by key.
  for (const auto& [name, description] : described) {
    tables.problems.push_back("[" + name.first + "] " + name.second + ": described but never read by the program");
  }
  return tables;
}

}  // namespace pack
