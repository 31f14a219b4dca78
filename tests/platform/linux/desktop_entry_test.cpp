// Desktop entries: the launcher's own entries read back to the program they start, with
// paths that need every kind of quoting, and entries written by others.
#include <gtest/gtest.h>

#include <string>

#include "platform/linux/desktop_entry.h"

namespace {

namespace entry = platform::desktop_entry;

// Each path must survive a round trip: Compose writes the entry, and ProgramOf must give back
// exactly the same path. Paths with spaces, quotes, backquotes, dollars, backslashes, percents,
// tabs, newlines, non-ASCII text and shell operators are covered. `.value()` throws if Compose
// makes nothing, so every path here must be accepted.
TEST(DesktopEntry, WrittenEntriesStartExactlyTheirProgram) {
  const char* programs[] = {
      "/opt/game/launcher",
      "/home/player/My Games/launcher",
      "/tmp/quote\"back`dollar$slash\\/launcher",
      "/tmp/100%/launcher %U",
      "/tmp/tab\there/new\nline/launcher",
      "/home/玩家/游戏/launcher",
      "/tmp/semi;amp&pipe|star*/launcher",
  };
  for (const char* program : programs) {
    const std::string text = entry::Compose("Game", program, nullptr).value();
    std::string read;
    ASSERT_TRUE(entry::ProgramOf(text, read)) << text;
    EXPECT_EQ(read, program) << text;
    // One line per key: nothing in the path may break the line.
    std::size_t lines = 0;
    // With no icon an entry has four lines: the group header, Type, Name and Exec. A raw newline
    // in the path would add a fifth.
    for (const char c : text) lines += c == '\n';
    EXPECT_EQ(lines, 4u) << text;
  }
}

TEST(DesktopEntry, LayoutOfAnEntry) {
  const std::string icon = "/opt/game/icon.png";
  // A leading space in the name is written as \s and a backslash is doubled. A path with a space
  // is quoted in Exec, and the icon adds a fifth line.
  EXPECT_EQ(entry::Compose(" 测试\\游戏", "/opt/my game/launcher", &icon),
            "[Desktop Entry]\nType=Application\nName=\\s测试\\\\游戏\n"
            "Exec=\"/opt/my game/launcher\"\nIcon=/opt/game/icon.png\n");
  // The C literals show two layers of escaping: inside the quoted argument, a backslash and a
  // dollar each get a backslash, and then every backslash is doubled again. So one backslash in
  // the path becomes four, and "$" becomes two backslashes and "$".
  EXPECT_EQ(entry::Compose("Game", "/opt/a\\b$c", nullptr),
            "[Desktop Entry]\nType=Application\nName=Game\nExec=\"/opt/a\\\\\\\\b\\\\$c\"\n");
  // A "%" in the path: the first word must name a program as it stands.
  EXPECT_EQ(entry::Compose("Game", "/opt/100%/run", nullptr),
            "[Desktop Entry]\nType=Application\nName=Game\nExec=sh -c \"exec \\\\\"\\\\$0\\\\\"\" "
            "\"/opt/100%%/run\"\n");
}

// Compose makes no entry when the name, the program or the icon is not valid UTF-8. This covers
// other encodings, a sequence cut off mid-character, an overlong form and an encoded surrogate.
TEST(DesktopEntry, NoEntryForTextThatIsNotUtf8) {
  const std::string icon = "/opt/game/icon.png";
  const std::string latin1Icon = "/opt/ic\xF4ne.png";
  struct Case {
    const char* what;
    std::string name;
    std::string program;
    const std::string* icon;
    bool made;
  };
  const Case cases[] = {
      {"all UTF-8", "游戏", "/home/玩家/launcher", &icon, true},
      {"a Latin-1 program path", "Game", "/home/joueur/jeu\xE9/launcher", nullptr, false},
      {"a GBK program name", "Game", "/opt/\xD6\xD0\xCE\xC4", nullptr, false},
      {"a name cut inside a character", "\xE6\xB8", "/opt/launcher", nullptr, false},
      {"an overlong slash", "Game", "/opt/a\xC0\xAF" "b", nullptr, false},
      {"an encoded surrogate", "Game", "/opt/\xED\xA0\x80", nullptr, false},
      {"a Latin-1 icon", "Game", "/opt/launcher", &latin1Icon, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(entry::Compose(c.name, c.program, c.icon).has_value(), c.made) << c.what;
  }
}

// Only the Exec key of the [Desktop Entry] group counts. Comments, localized keys and other groups
// are passed over, spaces around the key and CRLF line ends are allowed, and the program is the
// first word with its quoting removed. A plain "sh -c" entry gives "sh", but the exact shell form
// that Compose writes gives back its $0 path with "%%" undone.
TEST(DesktopEntry, EntriesOfOthers) {
  struct Case {
    const char* what;
    const char* text;
    bool found;
    const char* program;
  };
  const Case cases[] = {
      {"unquoted with field codes", "[Desktop Entry]\nType=Application\nName=Files\nExec=/usr/bin/nautilus --new-window %U\n",
       true, "/usr/bin/nautilus"},
      {"spaces around the key", "[Desktop Entry]\r\n  Exec = \"/opt/x y/run\" --flag\r\n", true, "/opt/x y/run"},
      {"Exec of another group first", "[Desktop Action new]\nExec=/usr/bin/other\n[Desktop Entry]\nExec=/usr/bin/right\n",
       true, "/usr/bin/right"},
      {"comment and localized keys", "# Exec=/usr/bin/commented\n[Desktop Entry]\nExec[de]=/usr/bin/german\nExec=/bin/true\n",
       true, "/bin/true"},
      {"a link entry has no Exec", "[Desktop Entry]\nType=Link\nURL=http://example.com/\n", false, ""},
      {"Exec outside any group", "Exec=/usr/bin/nogroup\n", false, ""},
      {"unclosed quote", "[Desktop Entry]\nExec=\"/usr/bin/open\n", false, ""},
      {"empty Exec", "[Desktop Entry]\nExec=\n", false, ""},
      {"no final line end", "[Desktop Entry]\nExec=/usr/bin/last", true, "/usr/bin/last"},
      {"a shell running another script", "[Desktop Entry]\nExec=sh -c \"echo hi\" /opt/x\n", true, "sh"},
      {"the shell form names its program", "[Desktop Entry]\nExec=/bin/sh -c \"exec \\\\\"\\\\$0\\\\\"\" \"/a%%b\"\n",
       true, "/a%b"},
  };
  for (const Case& c : cases) {
    std::string program;
    EXPECT_EQ(entry::ProgramOf(c.text, program), c.found) << c.what;
    // `program` is checked only when an entry was found, because a failed lookup promises nothing
    // about it.
    if (c.found) {
      EXPECT_EQ(program, c.program) << c.what;
    }
  }
}

}  // namespace
