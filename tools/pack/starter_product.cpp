/*
 * Builds a starter product in memory and writes it to disk. Face, Sheet, Logo and Button draw
 * pictures that EncodePng turns into PNG bytes. StarterSections lists the cg.txt sections and
 * keys, and StarterConfigText writes them out with a wrapped description before each key. The
 * numbers in the records and the drawings must agree: gamePic records give rectangles of the sheet
 * that Sheet paints, game buttons name those pictures by number, and the counts in [global] match
 * how many records follow. WriteStarterProduct makes DIR/config and DIR/pages, builds the pages'
 * file: URL from the absolute path, and writes every file, stopping at the first failed write.
 */
#include "tools/pack/starter_product.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <utility>
#include <vector>

#include "tools/pack/key_reference.h"
#include "tools/pack/launcher_pack.h"
#include "tools/pack/png_writer.h"

namespace pack {
namespace {

namespace fs = std::filesystem;

// Fully transparent; only the face's cut corners and the area around the logo's disc use it.
constexpr Rgba kClear{0, 0, 0, 0};
constexpr Rgba kNavy{24, 30, 52, 255};
constexpr Rgba kPanel{34, 42, 72, 255};
constexpr Rgba kEdge{92, 112, 170, 255};
constexpr Rgba kGold{232, 190, 96, 255};
constexpr Rgba kWhite{240, 242, 250, 255};

// The launcher's face: a rounded panel with a title band; the page area lies below it.
constexpr int kFaceWidth = 640;
constexpr int kFaceHeight = 400;
constexpr int kButton = 24;  // launcher and caption buttons are 24x24
constexpr int kGap = 2;      // between a caption button's frames

// A pixel is painted only when its distance from the inner rectangle (inset by kRadius on each
// side) is within kRadius, which rounds the four corners and leaves them transparent; rows above
// 44 take the title band's colour.
Picture Face() {
  Picture face(kFaceWidth, kFaceHeight, kClear);
  constexpr int kRadius = 14;
  for (int y = 0; y < kFaceHeight; ++y) {
    for (int x = 0; x < kFaceWidth; ++x) {
      // dx and dy are 0 inside the inset rectangle; at the corner pixel (0,0) both are 14, and
      // 14*14 + 14*14 = 392 exceeds 196, so that pixel stays clear.
      const int dx = std::max({kRadius - x, x - (kFaceWidth - 1 - kRadius), 0});
      const int dy = std::max({kRadius - y, y - (kFaceHeight - 1 - kRadius), 0});
      if (dx * dx + dy * dy <= kRadius * kRadius) face.Set(x, y, y < 44 ? kPanel : kNavy);
    }
  }
  // A one-pixel edge line on row 43, the band's last row, inset 16 pixels from each side (x 16 to
  // 623).
  face.Fill(16, 43, kFaceWidth - 32, 1, kEdge);
  return face;
}

enum class Glyph { close, maximise, restore, minimise, menu };

// Glyphs sit in the 24x24 cell at (left, top): a and b are its columns 7 and 16, so every glyph
// spans b - a + 1 = 10 pixels across.
void DrawGlyph(Picture& picture, int left, int top, Glyph glyph, Rgba ink) {
  const int a = left + 7;
  const int b = left + kButton - 8;
  switch (glyph) {
    case Glyph::close:
      // Two diagonals of 10 pixels each, from row top+7 to top+16, crossing as an X.
      for (int i = 0; i <= b - a; ++i) {
        picture.Set(a + i, top + 7 + i, ink);
        picture.Set(b - i, top + 7 + i, ink);
      }
      break;
    case Glyph::maximise:
      picture.Frame(a, top + 7, b - a + 1, b - a + 1, ink);
      break;
    case Glyph::restore:
      // Two 8x8 frames: the back one 2 pixels to the right, the front one 2 pixels lower.
      picture.Frame(a + 2, top + 7, b - a - 1, b - a - 1, ink);
      picture.Frame(a, top + 9, b - a - 1, b - a - 1, ink);
      break;
    case Glyph::minimise:
      picture.Fill(a, top + 16, b - a + 1, 2, ink);
      break;
    case Glyph::menu:
      // Three 2-pixel bars at rows 8, 12 and 16 of the cell.
      for (const int y : {8, 12, 16}) picture.Fill(a, top + y, b - a + 1, 2, ink);
      break;
  }
}

// The launcher's separate button pictures: a filled 24x24 square with an edge frame, then the
// glyph.
Picture Button(Glyph glyph, Rgba back, Rgba ink) {
  Picture button(kButton, kButton, back);
  button.Frame(0, 0, kButton, kButton, kEdge);
  DrawGlyph(button, 0, 0, glyph, ink);
  return button;
}

// The skin sheet: eight frame pieces in the top row, then five caption buttons, each with its
// normal, pressed and hover frames one under the other. Everything here is opaque: the game
// window copies these pieces without alpha.
constexpr int kButtonsTop = 40;
constexpr Glyph kCaptionGlyphs[] = {Glyph::close, Glyph::maximise, Glyph::restore, Glyph::minimise, Glyph::menu};

Picture Sheet() {
  Picture sheet(160, 120, kNavy);
  sheet.Fill(0, 0, 24, 32, kPanel);  // top-left, top, top-right: the caption strip
  sheet.Fill(0, 31, 24, 1, kEdge);
  sheet.Fill(24, 0, 12, 8, kNavy);   // left and right borders
  sheet.Fill(36, 0, 18, 6, kNavy);   // bottom corners and edge
  sheet.Fill(24, 0, 1, 8, kEdge);
  sheet.Fill(35, 0, 1, 8, kEdge);
  sheet.Fill(36, 5, 18, 1, kEdge);
  const Rgba backs[3] = {kPanel, kNavy, {56, 68, 110, 255}};
  for (int i = 0; i < 5; ++i) {
    // Buttons step kButton + kGap = 26 pixels across (x 0, 26, ..., 104) and frames step 26 pixels
    // down from kButtonsTop (y 40, 66, 92). The last frame ends at row 115 and the last button at
    // column 127, inside the 160x120 sheet.
    const int left = i * (kButton + kGap);
    for (int frame = 0; frame < 3; ++frame) {
      const int top = kButtonsTop + frame * (kButton + kGap);
      sheet.Fill(left, top, kButton, kButton, backs[frame]);
      // Only the close button (i == 0) uses gold ink, and only in its pressed and hover frames;
      // every other glyph is white.
      DrawGlyph(sheet, left, top, kCaptionGlyphs[i], i == 0 && frame > 0 ? kGold : kWhite);
    }
  }
  return sheet;
}

// A gold disc of radius 11 around the centre (11.5, 11.5) on a transparent 24x24 square.
Picture Logo() {
  Picture logo(24, 24, kClear);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x)
      if ((x - 11.5) * (x - 11.5) + (y - 11.5) * (y - 11.5) <= 121) logo.Set(x, y, kGold);
  return logo;
}

// One section of cg.txt: its name, its record kind for the descriptions, and its keys.
struct Section {
  std::string name;
  std::string kind;
  std::vector<std::pair<std::string, std::string>> keys;
};

// The counts in [global] must follow the records listed here: linkCount 3, picCount 13 (8 pieces
// and 5 buttons), gameButtonCount 6 and menuCount 4. A record added without raising its count lies
// beyond the count and is never read.
std::vector<Section> StarterSections(const std::string& pagesUrl) {
  // gameheader must stay the prefix that LauncherPage writes into its Start link. link1's page
  // area at 16, 52 of 608x332 ends at 624, 384, inside the 640x400 face, as CheckLauncherPlaces
  // requires.
  std::vector<Section> sections = {
      {"global", "global",
       {{"title", "My Game"},
        {"initname", "My Game"},
        {"closeMsg", "Quit the game?"},
        {"gameheader", "client://loadgame|"},
        {"firstUrl", ""},
        {"linkCount", "3"},
        {"loginCenterColor", "3415576"},
        {"minGameWidth", "800"},
        {"minGameHeight", "600"},
        {"picCount", "13"},
        {"edgeImage1", "1"}, {"edgeImage2", "2"}, {"edgeImage3", "3"}, {"edgeImage4", "4"},
        {"edgeImage5", "5"}, {"edgeImage6", "6"}, {"edgeImage7", "7"}, {"edgeImage8", "8"},
        {"logx", "6"},
        {"logy", "4"},
        {"titlex", "40"},
        {"titley", "8"},
        {"titleWidth", "400"},
        {"titleHeight", "16"},
        {"titleColor", "16777215"},
        {"gameButtonCount", "6"},
        {"menuCount", "4"},
        {"notityTitle", "My Game (click to show)"},
        {"notifyCloseTitle", "Quit"},
        {"clearFlashTitle", "Clear cache"},
        {"clearFlashMsg", "Clear the browser's cache? Logins stay."},
        {"from", "starter"},
        {"addressLookupUrl", ""},
        {"version", "1.0"},
        {"server", ""},
        {"port", "80"},
        {"versionUrl", "/update/version.txt"},
        {"exeUrl", "/update/launcher"},
        {"updateKey", ""}}},
      {"link1", "link",
       {{"type", "4"}, {"url", pagesUrl + "/launcher.html"}, {"x", "16"}, {"y", "52"}, {"width", "608"}, {"height", "332"}}},
      {"link2", "link", {{"type", "2"}, {"url", ""}, {"x", "572"}, {"y", "10"}}},
      {"link3", "link", {{"type", "3"}, {"url", ""}, {"x", "602"}, {"y", "10"}}},
  };
  // The frame pieces, then the caption buttons' pictures.
  const int pieces[8][4] = {{0, 0, 8, 32}, {8, 0, 8, 32}, {16, 0, 8, 32}, {24, 0, 6, 8},
                            {30, 0, 6, 8}, {36, 0, 6, 6}, {42, 0, 6, 6}, {48, 0, 6, 6}};
  // Numbering runs on from the pieces to the buttons: the pieces are gamePic1 to gamePic8, which
  // the edgeImage keys name, and the caption buttons are gamePic9 to gamePic13.
  int number = 1;
  for (const auto& piece : pieces) {
    sections.push_back({"gamePic" + std::to_string(number++), "gamePic",
                        {{"x", std::to_string(piece[0])}, {"y", std::to_string(piece[1])},
                         {"width", std::to_string(piece[2])}, {"height", std::to_string(piece[3])},
                         {"interval", "0"}}});
  }
  for (int i = 0; i < 5; ++i) {
    // Each caption record points at the normal frame of one column of the sheet; interval carries
    // kGap, the spacing Sheet leaves between that button's frames.
    sections.push_back({"gamePic" + std::to_string(number++), "gamePic",
                        {{"x", std::to_string(i * (kButton + kGap))}, {"y", std::to_string(kButtonsTop)},
                         {"width", std::to_string(kButton)}, {"height", std::to_string(kButton)},
                         {"interval", std::to_string(kGap)}}});
  }
  // Close, maximise, restore, minimise and the settings menu, right to left along the
  // caption; then the boss key (F12 hides the window to the tray), a key without a button.
  const struct {
    // image is the gamePic number of the button's pictures (0 for none); key is the function key
    // number written as shortCut (0 for none).
    int type, x, image, key;
    const char* tips;
  } buttons[] = {{5, -30, 9, 0, "Quit"},       {6, -56, 10, 0, "Maximise"},  {10, -56, 11, 0, "Restore"},
                 {7, -82, 12, 0, "Minimise"}, {11, -108, 13, 0, "Settings"}, {8, 0, 0, 12, "Hide"}};
  // x steps by 26, one button width plus kGap; maximise and restore share x -56 and so share one
  // place.
  number = 1;
  for (const auto& button : buttons) {
    sections.push_back({"gamebutton" + std::to_string(number++), "gamebutton",
                        {{"type", std::to_string(button.type)}, {"x", std::to_string(button.x)}, {"y", "4"},
                         {"image", std::to_string(button.image)}, {"shortCut", std::to_string(button.key)},
                         {"tips", button.tips}, {"color", "16777215"}}});
  }
  const struct {
    // key is the function key named in the title: 11 for F11, 5 for F5, 0 for none.
    int type, key;
    const char* title;
  } menus[] = {{3, 11, "Full screen (F11)"}, {1, 5, "Restart (F5)"}, {2, 0, "Clear cache"}, {4, 0, "Version v"}};
  number = 1;
  for (const auto& menu : menus) {
    sections.push_back({"menu" + std::to_string(number++), "menu",
                        {{"type", std::to_string(menu.type)}, {"title", menu.title}, {"shortCut", std::to_string(menu.key)}}});
  }
  return sections;
}

// Each word is added after a space. When a word would take the line past 90 characters and the
// line holds more than the bare ';', the line is flushed first. A word longer than the limit still
// goes out whole on its own line, an empty text gives a lone ';' line, and two spaces in a row
// yield an empty word and a doubled space.
std::string Comment(const std::string& text) {
  // Long descriptions are wrapped at about 90 columns.
  std::string out;
  std::string line = ";";
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    if (line.size() + 1 + word.size() > 90 && line.size() > 1) {
      out += line + "\r\n";
      // Not `line = ";"`: GCC 12 at -O3 reports a false -Wrestrict on assigning a
      // one-character literal to a string (GCC bug 105329).
      line.assign(1, ';');
    }
    line += " " + word;
    // After the last word, end is text.size(), so start moves one past it and the loop ends.
    start = end + 1;
  }
  return out + line + "\r\n";
}

// Truncates any existing file; the result is the stream's state after the write, false when the
// file could not be opened or written.
bool WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << bytes;
  return static_cast<bool>(file);
}

bool WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  return WriteBytes(path, std::string(bytes.begin(), bytes.end()));
}

std::string LauncherPage(const std::string& pagesUrl) {
  return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>My Game</title>\n"
         "<style>body{margin:0;background:#181e34;color:#f0f2fa;font:16px sans-serif;"
         "display:flex;flex-direction:column;align-items:center;justify-content:center;height:100vh}"
         "a.start{padding:12px 40px;background:#e8be60;color:#181e34;border-radius:6px;text-decoration:none;"
         "font-weight:bold}</style></head>\n<body>\n"
         "<h1>My Game</h1>\n<p>News, announcements and a login form go here.</p>\n"
         "<!-- A link to an address that begins with gameheader starts the game on the rest of it. -->\n"
         "<a class=\"start\" href=\"client://loadgame|" +
         pagesUrl + "/game.html\">Start</a>\n</body></html>\n";
}

std::string GamePage() {
  return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>My Game</title>\n"
         "<style>body{margin:0;background:#222a48;color:#f0f2fa;font:16px sans-serif;padding:24px}"
         "button{margin:4px;padding:6px 14px}</style></head>\n<body>\n"
         "<h1>The game runs here</h1>\n"
         "<p>The page calls the client with window.external.JsCallClient(command, text):</p>\n"
         "<button onclick=\"window.external.JsCallClient('6', 'level 1')\">6: caption text</button>\n"
         "<button onclick=\"window.external.JsCallClient('7', '')\">7: who am I</button>\n"
         "<button onclick=\"window.external.JsCallClient('2', '')\">2: restart</button>\n"
         "<button onclick=\"window.external.JsCallClient('1', '')\">1: end</button>\n"
         "<p id=\"said\"></p>\n"
         "<script>\n"
         "// The client calls this: code 5 answers command 7 with \"mac,address,from\"; codes 2 and 3 tell\n"
         "// of the right button going down and up at \"x,y\".\n"
         "function ClientCallJs(code, text) {\n"
         "  document.getElementById('said').textContent = 'client: ' + code + ' ' + text;\n"
         "}\n"
         "</script>\n</body></html>\n";
}

}  // namespace

// Keys are written in the order StarterSections lists them, each after its description from
// KeyMeaning. The description is looked up by the section's kind, so all thirteen gamePic sections
// share one set. The header and every line end in CR LF.
std::string StarterConfigText(const std::string& pagesUrl) {
  std::string text =
      "; The configuration of a product, in GBK with CR LF line ends. Every key is described in\r\n"
      "; docs/product.md. Colours are decimal numbers 0x00BBGGRR (white 16777215).\r\n";
  for (const Section& section : StarterSections(pagesUrl)) {
    text += "\r\n[" + section.name + "]\r\n";
    for (const auto& [key, value] : section.keys) {
      text += Comment(KeyMeaning(section.kind, key));
      text += key + "=" + value + "\r\n";
    }
  }
  return text;
}

// Refuses when the absolute path cannot be formed or names an existing entry that is not empty; a
// missing or empty directory is used.
int WriteStarterProduct(const std::string& directory, std::ostream& out, std::ostream& err) {
  std::error_code error;
  const fs::path root = fs::absolute(directory, error);
  if (error || (fs::exists(root) && !fs::is_empty(root, error))) {
    err << "launcher-pack: " << directory << " exists and is not empty; give a new directory\n";
    return kRefused;
  }
  fs::create_directories(root / "config", error);
  if (!error) fs::create_directories(root / "pages", error);
  if (error) {
    err << "launcher-pack: cannot make " << directory << ": " << error.message() << "\n";
    return kRefused;
  }
  const std::string pagesUrl = "file://" + (root / "pages").lexically_normal().generic_string();
  // A darker back than kPanel for the pressed button pictures, which pair it with gold ink.
  const Rgba pressed{18, 22, 40, 255};
  // The && chain stops at the first failed write: files written before it stay on disk, and the
  // later ones are never made.
  const bool written = WriteBytes(root / "config" / "cg.txt", StarterConfigText(pagesUrl)) &&
                       WriteBytes(root / "config" / "main1.png", EncodePng(Face())) &&
                       WriteBytes(root / "config" / "style.png", EncodePng(Sheet())) &&
                       WriteBytes(root / "config" / "logo.png", EncodePng(Logo())) &&
                       WriteBytes(root / "config" / "2_n.png", EncodePng(Button(Glyph::minimise, kPanel, kWhite))) &&
                       WriteBytes(root / "config" / "2_d.png", EncodePng(Button(Glyph::minimise, pressed, kGold))) &&
                       WriteBytes(root / "config" / "3_n.png", EncodePng(Button(Glyph::close, kPanel, kWhite))) &&
                       WriteBytes(root / "config" / "3_d.png", EncodePng(Button(Glyph::close, pressed, kGold))) &&
                       WriteBytes(root / "pages" / "launcher.html", LauncherPage(pagesUrl)) &&
                       WriteBytes(root / "pages" / "game.html", GamePage());
  if (!written) {
    err << "launcher-pack: cannot write the product into " << directory << "\n";
    return kRefused;
  }
  out << "launcher-pack: wrote a starter product into " << root.string() << "\n"
      << "  config/  cg.txt (every key commented), main1.png, style.png, logo.png, button pictures\n"
      << "  pages/   launcher.html (its Start link opens the game window), game.html\n"
      << "Try it:    launcher-pack run " << (root / "config").string() << "\n";
  return kDone;
}

}  // namespace pack
