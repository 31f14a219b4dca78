// Parsing the configuration text into its records.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/start_mode.h"
#include "configuration/launcher_config.h"

namespace {

using configuration::LauncherConfig;

// Keeps what a parse tells its observer.
struct Notes : configuration::ParseObserver {
  // Stores each section and key pair the parser says it read; being a set, a key looked up twice
  // appears once.
  void KeyRead(const char* section, const char* key) override { keys.emplace(section, key); }
  // Collects each report of a value too long for its field, in the order the parser sends them.
  void ValueCut(const configuration::FieldOverflow& overflow) override { cut.push_back(overflow); }
  std::set<std::pair<std::string, std::string>> keys;
  std::vector<configuration::FieldOverflow> cut;
};

// Loads and parses `text`; answers ParseConfig's result.
bool Parse(LauncherConfig& config, const std::string& text) {
  // A failed load only marks the test as failed; the parse still runs, so the caller sees
  // ParseConfig's own answer.
  EXPECT_TRUE(config.LoadConfigData(text.data(), text.size()));
  return config.ParseConfig();
}

// Puts comments, a key before any section, CRLF, bare LF and bare CR line ends, padded and
// mixed-case keys, numbers with trailing junk, a repeated key, unknown keys and a line without "="
// into one file.
TEST(LauncherConfigParse, TrickyKeysAndValues) {
  const std::string text =
      "; comment line\r\n"
      "# another comment\r\n"
      "stray=before any section\r\n"
      "[GLOBAL]\r\n"
      "LINKCOUNT=10\r\n"
      "gameButtonCount =1\r\n"
      "picCount = 2\r\n"
      "port=8080x\r\n"
      "minGameWidth=\r\n"
      "edgeImage1=1\r\n"
      "edgeImage2=2\r\n"
      "title=first\r\n"
      "title=\xC9\xF1\xBB\xB0\r\n"  // GBK for 神话; the later value counts
      "titleColor=12492\r\n"
      "unknownKey=whatever\r\n"
      "a line without an equals sign\r\n"
      "gameheader=client://loadgame|\n"
      "[link1]\r\n"
      "type=1 \r\n"
      "url=http://example.test/a?x=1;y=2\r\n"
      "x=12px\r\n"
      "[link9]\r\n"
      "type=4\r\n"
      "[link10]\r\n"
      "[link11]\r\n"
      "type=3\r\n"
      "[gamePic2]\r\n"
      "interval = 3\r\n"
      "width=-4\r\n"
      "[gamebutton1]\r\n"
      "type=7\r\n"
      "color=abc\r";
  LauncherConfig config;
  Notes notes;
  config.SetParseObserver(&notes);
  ASSERT_TRUE(Parse(config, text));
  const auto& g = config.Global();
  // "8080x" gives 8080, so a number is read up to its first non-digit; "12px" under [link1] gives
  // x = 12 the same way.
  EXPECT_EQ(g.port, 8080);
  // An empty value reads as 0 and does not keep the default, which the next line shows to be 600
  // when the key is absent.
  EXPECT_EQ(g.minGameWidth, 0);     // present but empty
  EXPECT_EQ(g.minGameHeight, 600);  // absent
  EXPECT_EQ(g.title, "神话");
  EXPECT_EQ(g.titleColor, 12492u);
  EXPECT_EQ(g.loginCenterColor, 16777215u);
  // The gameheader line ends in a bare LF, and the value stops there rather than running into
  // "[link1]".
  EXPECT_EQ(config.GameHeader(), "client://loadgame|");
  // Only edgeImage1 and edgeImage2 are given; the other six slots keep 9.
  EXPECT_EQ(config.EdgeImages(), (configuration::EdgeImageList{1, 2, 9, 9, 9, 9, 9, 9}));

  // "LINKCOUNT" is matched despite its case, so exactly ten link records exist and [link11] is
  // never consulted.
  ASSERT_EQ(config.Links().size(), 10u);  // link11 lies beyond the count
  EXPECT_EQ(config.Links()[0].type, 1);
  EXPECT_EQ(config.Links()[0].x, 12);
  // A semicolon inside a value does not start a comment; the whole address is kept.
  EXPECT_EQ(config.Links()[0].url, "http://example.test/a?x=1;y=2");
  // Section numbers start at 1, so [link9] fills index 8.
  EXPECT_EQ(config.Links()[8].type, 4);
  // Index 1 is link2, which has no section; index 9 is link10, whose header has no keys.
  for (std::size_t i : {1u, 9u}) {  // missing sections give records of defaults
    const auto& link = config.Links()[i];
    EXPECT_EQ(link.url, "_blank");
    EXPECT_EQ(link.type, 0);
    EXPECT_EQ(link.x + link.y + link.width + link.height, 0);
  }
  ASSERT_EQ(config.GamePics().size(), 2u);
  EXPECT_EQ(config.GamePics()[1].interval, 3);
  // A negative number is stored as given.
  EXPECT_EQ(config.GamePics()[1].width, -4);
  ASSERT_EQ(config.GameButtons().size(), 1u);
  EXPECT_EQ(config.GameButtons()[0].type, 7);
  // "abc" is not a number and reads as 0; this last line ends in a bare CR and is still read.
  EXPECT_EQ(config.GameButtons()[0].color, 0u);
  // No menuCount key, so no menu records are made.
  EXPECT_TRUE(config.Menus().empty());
  // Every value here fits its field, so nothing is reported as cut.
  EXPECT_TRUE(notes.cut.empty());
}

// In each case no linkCount of at least 1 can be read under [global]: the parse fails and leaves
// no link records.
TEST(LauncherConfigParse, LinkCountBelowOneIsRejected) {
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"missing", "[global]\ntitle=x\n"},
      {"zero", "[global]\nlinkCount=0\n"},
      {"negative", "[global]\nlinkCount=-3\n"},
      {"not a number", "[global]\nlinkCount=many\n"},
      {"byte-order mark before [global]", "\xEF\xBB\xBF[global]\nlinkCount=2\n"},
      {"empty file", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LauncherConfig config;
    EXPECT_FALSE(Parse(config, c.text));
    EXPECT_TRUE(config.Links().empty());
  }
}

// A value longer than its field is cut to the field's width less one byte, never splitting a
// double-byte pair, and each cut is reported with the field width and the value's length.
TEST(LauncherConfigParse, OverlongTextsAreCutToTheirFields) {
  const std::string gbkPair = "\xC9\xF1";  // one double-byte character
  std::string text = "[global]\nlinkCount=1\n";
  // 62 single bytes and one pair make 64 bytes; only 63 fit, and keeping 63 would split the pair,
  // so the pair goes whole and 62 remain.
  text += "initname=" + std::string(62, 'n') + gbkPair + "\n";  // 64 bytes into a 63-byte room
  text += "firstUrl=" + std::string(200, 'u') + "\n";
  // [menu1] comes before menuCount is set and [global] is reopened below, yet the menu gets its
  // title: sections are found by name whatever their order in the text.
  text += "[menu1]\ntitle=" + std::string(40, 'm') + "\n";
  text += "[global]\nmenuCount=1\ngameButtonCount=1\n";
  text += "[gamebutton1]\ntitle=" + std::string(32, 't') + "\ntips=" + std::string(31, 'p') + gbkPair + "\n";
  LauncherConfig config;
  Notes notes;
  config.SetParseObserver(&notes);
  ASSERT_TRUE(Parse(config, text));
  EXPECT_EQ(config.Global().initname, std::string(62, 'n'));  // the pair would not fit whole
  // 200 bytes into a 128-byte field keeps 127, and firstUrlBytes holds that stored length, not the
  // 200 of the file.
  EXPECT_EQ(config.Global().firstUrl, std::string(127, 'u'));
  EXPECT_EQ(config.Global().firstUrlBytes, 127u);
  EXPECT_EQ(config.Menus()[0].title, std::string(31, 'm'));
  EXPECT_EQ(config.GameButtons()[0].title, std::string(32, 't'));  // fills its whole field
  // The tips field is 32 bytes wide: 31 bytes and a pair make 33, the pair would cross the 31-byte
  // limit, so only the 31 single bytes stay.
  EXPECT_EQ(config.GameButtons()[0].tips, std::string(31, 'p'));
  std::vector<std::string> cut;
  for (const auto& overflow : notes.cut) {
    // Formats each report as "section.key:width<length", width being the field's size and length
    // the value's size in bytes.
    cut.push_back(overflow.section + "." + overflow.key + ":" + std::to_string(overflow.width) + "<" +
                  std::to_string(overflow.length));
  }
  // The order is the parser's field order, not the file's: firstUrl comes before initname though
  // initname is written first. initname is reported with length equal to width because the
  // terminator needs one more byte; the 32-byte button title is not reported at all.
  EXPECT_EQ(cut, (std::vector<std::string>{"global.firstUrl:128<200", "global.initname:64<64",
                                           "menu1.title:32<40", "gamebutton1.tips:32<33"}));
}

// The start mode depends on the byte count of firstUrl: under 3 bytes gives the launcher, 3 or
// more the game, and a two-byte character counts as two.
TEST(LauncherConfigParse, StartFlowDependsOnTheAddressLength) {
  using app::StartMode;
  const struct {
    std::string firstUrl;
    StartMode mode;
  } cases[] = {{"", StartMode::launcher},
               {"ab", StartMode::launcher},
               {"abc", StartMode::game},
               {"\xC9\xF1", StartMode::launcher},  // one character, two bytes
               {"\xC9\xF1x", StartMode::game}};
  for (const auto& c : cases) {
    LauncherConfig config;
    // A fresh configuration for each case, so no value carries over between addresses.
    ASSERT_TRUE(Parse(config, "[global]\nlinkCount=1\nfirstUrl=" + c.firstUrl + "\n"));
    EXPECT_EQ(app::SelectStartMode(config.Global().firstUrlBytes), c.mode) << c.firstUrl;
  }
}

TEST(LauncherConfigParse, TellsItsObserverWhichKeysItRead) {
  LauncherConfig config;
  Notes notes;
  config.SetParseObserver(&notes);
  ASSERT_TRUE(Parse(config, "[global]\nlinkCount=1\nnotifyTitle=typo\n"));
  // The parser looks up the key spelled "notityTitle", and the observer records that name under
  // global.
  EXPECT_TRUE(notes.keys.count({"global", "notityTitle"}));
  // Keys looked up in sections the text lacks are reported too, such as url in link1.
  EXPECT_TRUE(notes.keys.count({"link1", "url"}));
  // The "notifyTitle" line in the text is never read by any lookup.
  EXPECT_FALSE(notes.keys.count({"global", "notifyTitle"}));
}

// A section header without "]" ends the section before it: the keys below reach neither
// that section nor the one the header meant.
TEST(LauncherConfigParse, KeysBelowAnUnclosedHeaderAreLost) {
  LauncherConfig config;
  // "[link2" has no "]": type=3 and x=5 land in no section, so link1 keeps x = 0 and link2 keeps
  // type 0.
  ASSERT_TRUE(Parse(config, "[global]\nlinkCount=2\n[link1]\ntype=4\n[link2\ntype=3\nx=5\n"));
  EXPECT_EQ(config.Links()[0].type, 4);
  EXPECT_EQ(config.Links()[0].x, 0);
  EXPECT_EQ(config.Links()[1].type, 0);
}

// A parse of the same text again replaces the records; it does not add to them.
TEST(LauncherConfigParse, ParsedTwiceKeepsEachRecordOnce) {
  const std::string text =
      "[global]\nlinkCount=2\nmenuCount=1\npicCount=3\ngameButtonCount=2\n[gamebutton2]\ntype=5\n";
  LauncherConfig config;
  ASSERT_TRUE(Parse(config, text));
  // Parsing the already loaded text again must not double the count-driven lists.
  ASSERT_TRUE(config.ParseConfig());
  EXPECT_EQ(config.Links().size(), 2u);
  EXPECT_EQ(config.Menus().size(), 1u);
  EXPECT_EQ(config.GamePics().size(), 3u);
  ASSERT_EQ(config.GameButtons().size(), 2u);
  // Only [gamebutton2] has a section; its type lands at index 1 while button 1 keeps its defaults.
  EXPECT_EQ(config.GameButtons()[1].type, 5);
  // New text replaces the old one.
  ASSERT_TRUE(Parse(config, "[global]\nlinkCount=1\n"));
  EXPECT_EQ(config.Links().size(), 1u);
  EXPECT_TRUE(config.GameButtons().empty());
  EXPECT_TRUE(config.GamePics().empty());
}

}  // namespace
