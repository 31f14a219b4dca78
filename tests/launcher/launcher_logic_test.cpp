// The launcher window's decisions: what each link record becomes, the game address a
// navigation hands over, the keyboard filters and the confirmation's caption.
#include <gtest/gtest.h>

#include "launcher/close_confirmation.h"
#include "launcher/game_start.h"
#include "launcher/launcher_keys.h"
#include "launcher/link_plan.h"

namespace {

using configuration::LinkItem;
using launcher::KeyAction;
using launcher::LinkKind;
using platform::Message;

// Builds a record holding only the fields PlanLinks is tested on. The address defaults to "u", so
// an empty or placeholder address appears only where a case sets one.
LinkItem Link(int type, int x = 0, int y = 0, int width = 0, int height = 0, const char* url = "u") {
  LinkItem link;
  link.type = type;
  link.x = x;
  link.y = y;
  link.width = width;
  link.height = height;
  link.url = url;
  return link;
}

TEST(PlanLinks, NumbersPicturesByPositionAndHtmlAreasByCount) {
  const std::vector<LinkItem> links = {Link(4, 10, 20, 300, 200), Link(1, 5, 6), Link(9), Link(4, 1, 2, 3, 4),
                                       Link(3, 7, 8), Link(0), Link(2)};
  const auto plan = launcher::PlanLinks(links);
  ASSERT_EQ(plan.size(), links.size());
  struct Expected {
    LinkKind kind;
    int id;
    const char* normal;
  };
  // Buttons take control id 200 plus their type, and pictures named after their position counted
  // from 1: the type-3 record at index 4 becomes 203 with config/5_n.png. HTML areas (type 4) are
  // numbered from 150 in the order they occur, and types 0 and 9 are skipped with id 0.
  const Expected expected[] = {
      {LinkKind::html, 150, ""},          {LinkKind::button, 201, "config/2_n.png"},
      {LinkKind::skipped, 0, ""},         {LinkKind::html, 151, ""},
      {LinkKind::button, 203, "config/5_n.png"}, {LinkKind::skipped, 0, ""},
      {LinkKind::button, 202, "config/7_n.png"},
  };
  for (std::size_t i = 0; i < plan.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(plan[i].kind, expected[i].kind);
    EXPECT_EQ(plan[i].controlId, expected[i].id);
    EXPECT_EQ(plan[i].normalPicture, expected[i].normal);
  }
  EXPECT_EQ(plan[1].downPicture, "config/2_d.png");
  // An HTML area's rectangle runs from x, y to x plus width and y plus height, here 10+300 and
  // 20+200.
  EXPECT_EQ(plan[0].rect, (platform::Rect{10, 20, 310, 220}));
  EXPECT_EQ(plan[1].rect.TopLeft(), (platform::Point{5, 6}));
}

TEST(PlanLinks, ARecordWithoutAddressOpensNothingWhileARealAddressIsKept) {
  // Both "_blank" and an empty address give no shell link, while a real address is kept whole,
  // semicolon included.
  const auto plan = launcher::PlanLinks({Link(2, 0, 0, 0, 0, "_blank"), Link(3, 0, 0, 0, 0, "http://a/b;c"),
                                         Link(1, 0, 0, 0, 0, "")});
  EXPECT_EQ(plan[0].shellLink, "");
  EXPECT_EQ(plan[1].shellLink, "http://a/b;c");
  EXPECT_EQ(plan[2].shellLink, "");
}

TEST(PlanLinks, HtmlRectangleAtTheLimitsOfItsNumbersWraps) {
  // Right is x plus width and bottom is y plus height, each wrapping: 2147483647 + 1 gives the
  // smallest int, and the smallest int plus -1 gives the largest.
  const auto plan = launcher::PlanLinks({Link(4, 2147483647, -2147483647 - 1, 1, -1)});
  EXPECT_EQ(plan[0].rect.right, -2147483647 - 1);
  EXPECT_EQ(plan[0].rect.bottom, 2147483647);
}

TEST(GameAddressFrom, CutsTheHeaderOnlyAtTheStart) {
  struct Case {
    const char* url;
    const char* header;
    std::optional<std::string> expected;
  };
  // The header matches only at the start of the URL and only with its exact case. A URL that is
  // nothing but the header yields an empty address rather than none, and an empty header matches
  // every URL.
  const Case cases[] = {
      {"client://loadgame|http://game/x", "client://loadgame|", "http://game/x"},
      {"client://loadgame|", "client://loadgame|", ""},
      {"http://site/?client://loadgame|x", "client://loadgame|", "http://site/?client://loadgame|x"},
      {"http://site/page", "client://loadgame|", std::nullopt},
      {"CLIENT://LOADGAME|x", "client://loadgame|", std::nullopt},
      {"about:blank", "", "about:blank"},
      // The header a page script can assign (no "//"); the link form does not match it.
      {"client:loadgame|http://game/x?a=1", "client:loadgame|", "http://game/x?a=1"},
      {"client://loadgame|http://game/x", "client:loadgame|", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(launcher::GameAddressFrom(c.url, c.header), c.expected);
  }
}

TEST(LauncherKeys, EnterAndEscapePassOnAndTheSkinDiscardsFunctionAndModifiedKeys) {
  using namespace platform;
  const Message enter{wm::keyDown, vk::returnKey, 0};
  const Message escape{wm::keyDown, vk::escape, 0};
  const Message letter{wm::keyDown, 'A', 0};
  const Message f1{wm::keyDown, vk::f1, 0};
  const Message f12{wm::keyDown, vk::f12, 0};
  const Message f12Up{wm::keyUp, vk::f12, 0};
  const Message enterUp{wm::keyUp, vk::returnKey, 0};
  // CompanionKey passes on only key-down Enter and Escape; key-up messages and all other keys go
  // to the dialog.
  EXPECT_EQ(launcher::CompanionKey(enter), KeyAction::passOn);
  EXPECT_EQ(launcher::CompanionKey(escape), KeyAction::passOn);
  EXPECT_EQ(launcher::CompanionKey(letter), KeyAction::dialog);
  EXPECT_EQ(launcher::CompanionKey(f1), KeyAction::dialog);
  EXPECT_EQ(launcher::CompanionKey(enterUp), KeyAction::dialog);
  // SkinWindowKey discards key-down function keys. With its second argument true it also discards
  // a letter, while still passing Enter on.
  EXPECT_EQ(launcher::SkinWindowKey(enter, true), KeyAction::passOn);
  EXPECT_EQ(launcher::SkinWindowKey(f1, false), KeyAction::discard);
  EXPECT_EQ(launcher::SkinWindowKey(f12, false), KeyAction::discard);
  EXPECT_EQ(launcher::SkinWindowKey(f12Up, false), KeyAction::dialog);
  EXPECT_EQ(launcher::SkinWindowKey(letter, true), KeyAction::discard);
  EXPECT_EQ(launcher::SkinWindowKey(letter, false), KeyAction::dialog);
}

TEST(ConfirmationCaption, NameOrExecutableWithoutDirectoryAndExtension) {
  struct Case {
    const char* initname;
    const char* path;
    const char* expected;
  };
  // A non-empty name wins. Otherwise the caption is the file name after the last slash or
  // backslash, cut at its last dot, so "a.b.c" gives "a.b". Dots in directory names are ignored
  // and a leading dot is kept.
  const Case cases[] = {
      {"九霄仙域", "/opt/game/launcher", "九霄仙域"},
      {"", "/opt/game/Launcher.exe", "Launcher"},
      {"", "/opt/my.game/launcher", "launcher"},
      {"", "/opt/game/a.b.c", "a.b"},
      // Windows paths on every system; no dot (or only a leading one): the whole name, not
      // an empty caption.
      {"", "C:\\Games\\Launcher.exe", "Launcher"},
      {"", "C:\\Games\\game.client.exe", "game.client"},
      {"", "C:\\My.Games\\launcher", "launcher"},
      {"", "Z:/mixed\\sep/Game.exe", "Game"},
      {"", "/opt/games/launcher", "launcher"},
      {"", "/opt/game/.launcher", ".launcher"},
      {"", "launcher.exe", "launcher"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(launcher::ConfirmationCaption(c.initname, c.path), c.expected);
  }
}

}  // namespace
