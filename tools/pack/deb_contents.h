#pragma once
// The texts of a launcher's Debian package: its control file, the command in /usr/bin,
// the menu entry, the changelog and the copyright file.
#include <cstdint>
#include <ctime>
#include <string>

namespace pack {

struct DebProduct {
  std::string package;     // the package name, also the program's and the command's
  std::string version;     // the product's `version`
  std::string architecture;
  std::string maintainer;  // "Name <address>"
  std::string title;       // the product's title (UTF-8), the menu entry's name
  std::string depends;
  std::string recommends;
  std::uint64_t installedKiB = 0;
};

// Whether `name` is a valid Debian package name: lower-case letters, digits, "+", "-" and
// ".", at least two characters, starting with a letter or digit.
bool IsDebPackageName(const std::string& name);
// Whether `version` can be a Debian version without epoch or revision: starts with a digit;
// letters, digits, ".", "+" and "~" only.
bool IsDebVersion(const std::string& version);
// Whether `maintainer` has the form "Name <address>" the control file asks for.
bool IsDebMaintainer(const std::string& maintainer);
// The first control character in `text` (C0, DEL, or C1 written in UTF-8) as "U+XXXX";
// empty when there is none. None may stand in a text the package holds: a line break
// starts another field of the control file or another request of the manual page, and
// the others reach a terminal as they are.
std::string ControlCharacterIn(const std::string& text);

std::string ControlText(const DebProduct& product);

// /usr/bin/<package>: runs the player's own copy of the program under
// $XDG_DATA_HOME/<package>/ (default ~/.local/share), copied from /usr/lib/<package>/ when
// missing or when the installed package is newer than the one the copy was made from. The
// self-update replaces that copy, which needs no root. It runs nothing from that directory
// unless the directory and every one above it is safe from other users (see the script).
std::string CommandScript(const DebProduct& product);

// /usr/share/applications/<package>.desktop: the menu entry starting the command.
std::string MenuEntry(const DebProduct& product);

// /usr/share/man/man6/<package>.6 (before gzip): what the command does. The product's
// texts read as written (roff's escapes and requests taken out of them).
std::string ManualPage(const DebProduct& product);

// /usr/share/doc/<package>/changelog (before gzip), dated `when`.
std::string ChangelogText(const DebProduct& product, std::time_t when);

// /usr/share/doc/<package>/copyright, in the year of `when`.
std::string CopyrightText(const DebProduct& product, std::time_t when);

}  // namespace pack
