// The game window's commands: key bindings, the settings menu's entries, the caption
// buttons' pictures, the confirmation caption, page notification texts and the restart
// command line.
#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "game/caption_buttons.h"
#include "game/game_commands.h"
#include "game/page_notification.h"
#include "game/settings_menu.h"
#include "platform/command_line.h"

namespace {

using configuration::GameButtonItem;
using configuration::MenuItem;
using game::GameCommand;

GameButtonItem Button(std::int32_t type, std::int32_t shortCut, std::int32_t image = 1) {
  GameButtonItem button;
  button.type = type;
  button.shortCut = shortCut;
  button.image = image;
  return button;
}

MenuItem Menu(std::int32_t type, std::int32_t shortCut, std::string title = "") {
  MenuItem menu;
  menu.type = type;
  menu.shortCut = shortCut;
  menu.title = std::move(title);
  return menu;
}

// The bindings are indexed from 0 for F1 through 11 for F12; f counts from 1.
std::optional<GameCommand> Key(const game::KeyBindings& keys, int f) { return keys[static_cast<std::size_t>(f) - 1]; }

// Button types 5, 6, 7, 8, 10 and 11 mean close, maximize, minimize, hideToTray, restore and
// settingsMenu; menu types 1, 2 and 3 mean restart, clearCache and fullScreen; shortCut is the
// F-key number.
TEST(BindShortcutKeys, EachKeyRunsItsRecordsCommand) {
  const auto keys = game::BindShortcutKeys(
      {Button(5, 1), Button(6, 2), Button(7, 3), Button(8, 9), Button(10, 4), Button(11, 6)},
      {Menu(1, 5), Menu(2, 7), Menu(3, 11)});
  EXPECT_EQ(Key(keys, 1), GameCommand::close);
  EXPECT_EQ(Key(keys, 2), GameCommand::maximize);
  EXPECT_EQ(Key(keys, 3), GameCommand::minimize);
  EXPECT_EQ(Key(keys, 4), GameCommand::restore);
  EXPECT_EQ(Key(keys, 5), GameCommand::restart);
  EXPECT_EQ(Key(keys, 6), GameCommand::settingsMenu);
  EXPECT_EQ(Key(keys, 7), GameCommand::clearCache);
  EXPECT_FALSE(Key(keys, 8));
  EXPECT_EQ(Key(keys, 9), GameCommand::hideToTray);
  EXPECT_FALSE(Key(keys, 10));
  EXPECT_EQ(Key(keys, 11), GameCommand::fullScreen);
  EXPECT_FALSE(Key(keys, 12));
}

// When records share a key, the binding applied last wins, so the fixed order of types decides,
// not the order of the records.
TEST(BindShortcutKeys, LaterBindingsInTheFixedOrderWin) {
  struct Case {
    const char* name;
    std::vector<GameButtonItem> buttons;
    std::vector<MenuItem> menus;
    std::optional<GameCommand> f8;
  };
  const Case cases[] = {
      // Types are bound 5, 8, 11, 7, 6, 10 whatever their file order.
      {"restore after close", {Button(10, 8), Button(5, 8)}, {}, GameCommand::restore},
      {"minimise after settings", {Button(7, 8), Button(11, 8)}, {}, GameCommand::minimize},
      {"same type: the later record", {Button(8, 8), Button(8, 8), Button(5, 8)}, {}, GameCommand::hideToTray},
      // Menu records come after every button; among them 2, 1, 3.
      {"menu after buttons", {Button(10, 8)}, {Menu(2, 8)}, GameCommand::clearCache},
      {"full screen after restart", {}, {Menu(3, 8), Menu(1, 8)}, GameCommand::fullScreen},
      {"restart after cache clearing", {}, {Menu(1, 8), Menu(2, 8)}, GameCommand::restart},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(Key(game::BindShortcutKeys(test.buttons, test.menus), 8), test.f8);
  }
}

// Button types 1, 12 and 9, menu types 4 and 0, and keys 0, 13 and -1 bind nothing.
TEST(BindShortcutKeys, OnlyCommandTypesAndKeysOneToTwelveBind) {
  const auto keys = game::BindShortcutKeys(
      {Button(1, 1), Button(12, 2), Button(9, 3), Button(5, 0), Button(5, 13), Button(6, -1)},
      {Menu(4, 4), Menu(3, 0), Menu(0, 5)});
  for (int f = 1; f <= 12; ++f) EXPECT_FALSE(Key(keys, f)) << "F" << f;
}

// Picture numbers 0 and 99 name no picture, yet both keys bind.
TEST(BindShortcutKeys, ARecordWithoutAUsablePictureStillBindsItsKey) {
  // The keys come from the records, not from the buttons made.
  const auto keys = game::BindShortcutKeys({Button(8, 9, 0), Button(6, 2, 99)}, {});
  EXPECT_EQ(Key(keys, 9), GameCommand::hideToTray);
  EXPECT_EQ(Key(keys, 2), GameCommand::maximize);
}

// image counts the pictures from 1: 0, a negative number, one past the end or an empty list gives
// null, and 3 gives pictures[2].
TEST(ButtonPicture, OnlyNumbersThatNameARecord) {
  std::vector<configuration::GamePicItem> pictures(3);
  pictures[2].x = 42;
  EXPECT_EQ(game::ButtonPicture(Button(5, 0, 0), pictures), nullptr);
  EXPECT_EQ(game::ButtonPicture(Button(5, 0, -1), pictures), nullptr);
  EXPECT_EQ(game::ButtonPicture(Button(5, 0, 4), pictures), nullptr);
  EXPECT_EQ(game::ButtonPicture(Button(5, 0, 3), pictures), &pictures[2]);
  EXPECT_EQ(game::ButtonPicture(Button(5, 0, 1), {}), nullptr);
}

// Each frame is height tall and the next starts interval below it: the normal frame spans 40 to
// 64, the down frame starts at 64 + 2 = 66, and hover at 90 + 2 = 92.
TEST(ButtonFrames, NormalDownAndHoverOneUnderTheOther) {
  configuration::GamePicItem picture;
  picture.x = 32;
  picture.y = 40;
  picture.width = 30;
  picture.height = 24;
  picture.interval = 2;
  const auto frames = game::ButtonFrames(picture);
  ASSERT_TRUE(frames);
  EXPECT_EQ((*frames)[0], (platform::Rect{32, 40, 62, 64}));
  EXPECT_EQ((*frames)[1], (platform::Rect{32, 66, 62, 90}));
  EXPECT_EQ((*frames)[2], (platform::Rect{32, 92, 62, 116}));
}

// If any edge of the three frames leaves the range of a 32-bit int, ButtonFrames gives no frames
// at all.
TEST(ButtonFrames, FramesBeyondTheRangeOfIntMakeThePictureUnusable) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  struct Case {
    const char* name;
    configuration::GamePicItem picture;  // x, y, width, height, interval
    std::optional<platform::Rect> hover;  // the third frame, when the picture is usable
  };
  // First case: the hover top is y + 2 * (24 + 2) = kMax - 76 + 52 = kMax - 24 and its bottom
  // exactly kMax; one more pixel pushes that bottom past kMax.
  const Case cases[] = {
      {"the hover frame ends exactly at the top of the range",
       {0, kMax - 76, 30, 24, 2, 0}, platform::Rect{0, kMax - 24, 30, kMax}},
      {"one pixel more and it reaches beyond", {0, kMax - 75, 30, 24, 2, 0}, std::nullopt},
      {"the normal frame itself reaches beyond", {0, kMax - 10, 30, 24, 0, 0}, std::nullopt},
      {"an interval at the top of the range", {0, 0, 30, 24, kMax, 0}, std::nullopt},
      {"a height at the top of the range", {0, 0, 30, kMax, 0, 0}, std::nullopt},
      {"a width reaching beyond from the right", {kMax, 0, 1, 24, 0, 0}, std::nullopt},
      {"negative steps reaching below the range", {0, kMin + 10, 30, -24, -2, 0}, std::nullopt},
      {"the bottom of the range is inside it", {kMin, kMin, 30, 24, 0, 0},
       platform::Rect{kMin, kMin + 48, kMin + 30, kMin + 72}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const auto frames = game::ButtonFrames(test.picture);
    ASSERT_EQ(frames.has_value(), test.hover.has_value());
    if (frames) {
      EXPECT_EQ((*frames)[2], *test.hover);
    }
  }
}

// Entries keep the menus' order, each with id 2034 plus its type; the type-4 title gets the
// version appended, and an empty title stays empty.
TEST(SettingsMenuEntries, InFileOrderWithTheVersionAfterTheVersionTitle) {
  const std::vector<game::MenuEntry> expected = {
      {2037, "全屏模式(F11)"}, {2035, "重启"}, {2038, "ver 1.30"}, {2034 + 9, "other"}, {2036, ""}};
  EXPECT_EQ(game::SettingsMenuEntries(
                {Menu(3, 11, "全屏模式(F11)"), Menu(1, 0, "重启"), Menu(4, 0, "ver "), Menu(9, 0, "other"), Menu(2, 0)},
                "1.30"),
            expected);
}

// The message is the code, a colon and the text cut to at most 63 bytes as the supplied measure
// counts them, dropping whole characters only.
TEST(NotificationMessage, CodeColonAndTextCutTo63Bytes) {
  // Measures the text as it is, one byte for each byte.
  const auto utf8Bytes = [](std::string_view text) { return text.size(); };
  EXPECT_EQ(game::NotificationMessage(2, game::PointText(100, 200), utf8Bytes), "2:100,200");
  EXPECT_EQ(game::NotificationMessage(3, game::PointText(-5, 0), utf8Bytes), "3:-5,0");
  const std::string long70(70, 'x');
  EXPECT_EQ(game::NotificationMessage(5, long70, utf8Bytes), "5:" + std::string(63, 'x'));
  // 21 three-byte characters are 63 bytes; a 22nd is cut whole, not in half.
  std::string chinese;
  for (int i = 0; i < 22; ++i) chinese += "仙";
  EXPECT_EQ(game::NotificationMessage(5, chinese, utf8Bytes), "5:" + chinese.substr(0, 63));
  // With room for 2 bytes, "a" takes one and the three-byte character would make four, so only "a"
  // is kept.
  EXPECT_EQ(game::CutToNarrowBytes("a仙", 2, utf8Bytes), "a");
  // Where the narrow text takes two bytes a character, all 22 fit (44 bytes); of 44, 31 do.
  const auto twoBytesEach = [](std::string_view text) {
    std::size_t characters = 0;
    for (const char byte : text) characters += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    return characters * 2;
  };
  EXPECT_EQ(game::NotificationMessage(5, chinese, twoBytesEach), "5:" + chinese);
  // 44 characters measure 88; 31 measure 62 and fit, 32 measure 64 and do not, so 31 characters,
  // 93 UTF-8 bytes, remain.
  EXPECT_EQ(game::NotificationMessage(5, chinese + chinese, twoBytesEach), "5:" + (chinese + chinese).substr(0, 31 * 3));
}

// A y of 0 or more is sent; any negative y is not.
TEST(NotifiesRightButton, PointsAboveThePrimaryScreenAreNotSent) {
  EXPECT_TRUE(game::NotifiesRightButton(0));
  EXPECT_TRUE(game::NotifiesRightButton(200));
  EXPECT_FALSE(game::NotifiesRightButton(-1));
}

// The argument is wrapped in quotes; backslashes before the closing quote or before a quote inside
// are doubled, and that inner quote gets its own backslash.
TEST(QuoteCommandLineArgument, APathWithBlanksStaysOneArgument) {
  EXPECT_EQ(platform::QuoteCommandLineArgument("C:\\Program Files\\Game\\Launcher.exe"),
            "\"C:\\Program Files\\Game\\Launcher.exe\"");
  // The trailing backslash is doubled so that it does not escape the closing quote.
  EXPECT_EQ(platform::QuoteCommandLineArgument("C:\\dir\\"), "\"C:\\dir\\\\\"");
  // Input a\"b: its backslash doubles and the quote is escaped, giving a\\\"b inside the quotes.
  EXPECT_EQ(platform::QuoteCommandLineArgument("a\\\"b"), "\"a\\\\\\\"b\"");
  // An empty argument becomes a pair of quotes so it still counts as one argument.
  EXPECT_EQ(platform::QuoteCommandLineArgument(""), "\"\"");
}

}  // namespace
