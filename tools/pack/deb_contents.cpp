#include "tools/pack/deb_contents.h"

#include <cstdio>

#include "platform/linux/desktop_entry.h"

namespace pack {
namespace {

// ASCII ranges only: an upper-case letter or a byte of a UTF-8 sequence fails. Package names use
// this test, versions the wider IsAlnum.
bool IsLowerOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
bool IsAlnum(char c) { return IsLowerOrDigit(c) || (c >= 'A' && c <= 'Z'); }

// Control-file text for a single-line field: line breaks would start new fields (the
// package's texts hold none: ControlCharacterIn refuses them).
std::string OneLine(const std::string& text) {
  std::string out;
  for (const char c : text) out += c == '\n' || c == '\r' ? ' ' : c;
  return out;
}

}  // namespace

bool IsDebPackageName(const std::string& name) {
  // "a" and "-x" fail and "ab" passes. The loop checks the first byte again along with the rest.
  if (name.size() < 2 || !IsLowerOrDigit(name[0])) return false;
  for (const char c : name) {
    if (!IsLowerOrDigit(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

bool IsDebVersion(const std::string& version) {
  // "1.2~rc1" passes, while "v1.2" and "" fail. ":" and "-" are outside the set, which keeps out
  // an epoch or a revision.
  if (version.empty() || version[0] < '0' || version[0] > '9') return false;
  for (const char c : version) {
    if (!IsAlnum(c) && c != '.' && c != '+' && c != '~') return false;
  }
  return true;
}

bool IsDebMaintainer(const std::string& maintainer) {
  // '@' is searched from " <" on, so an '@' inside the name does not count. For "Pub <p@q>": open
  // is 3, at is 6, the size 9 exceeds at + 2, and the last byte is '>'. "<p@q>" fails because open
  // is npos, and a line break or comma anywhere fails.
  const std::size_t open = maintainer.find(" <");
  const std::size_t at = maintainer.find('@', open == std::string::npos ? 0 : open);
  return open != std::string::npos && open > 0 && at != std::string::npos && maintainer.size() > at + 2 &&
         maintainer.back() == '>' && maintainer.find_first_of("\n\r,") == std::string::npos;
}

std::string ControlCharacterIn(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // 0x100 is above any byte value, so it marks "nothing found" without a separate flag.
    unsigned code = 0x100;  // none
    if (byte < 0x20 || byte == 0x7f) {
      code = byte;
    } else if (byte == 0xc2 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9f) code = next;
    }
    if (code == 0x100) continue;
    char name[8];
    // "U+" plus four hex digits plus the terminator is 7 bytes, within the 8 of `name`.
    std::snprintf(name, sizeof name, "U+%04X", code);
    return name;
  }
  return {};
}

std::string ControlText(const DebProduct& product) {
  // Only the title is flattened; the package, version, maintainer and relations go in as given.
  // Each line after the Description's first starts with a space, which continues that field.
  const std::string title = OneLine(product.title.empty() ? product.package : product.title);
  return "Package: " + product.package + "\nVersion: " + product.version +
         "\nArchitecture: " + product.architecture + "\nMaintainer: " + product.maintainer +
         "\nInstalled-Size: " + std::to_string(product.installedKiB) + "\nDepends: " + product.depends +
         "\nRecommends: " + product.recommends + "\nSection: misc\nPriority: optional\nDescription: " + title +
         " launcher\n The launcher and game window of " + title +
         ". It keeps itself up to date:\n each player runs an own copy under ~/.local/share, which the launcher\n"
         " replaces when the publisher releases a new version.\n";
}

std::string CommandScript(const DebProduct& product) {
  const std::string& name = product.package;
  // The package name is spliced unquoted into shell words and paths, and the version into
  // `packaged=`. In the script, a $0 of /usr/bin/x gives /usr/lib/x/x. stat's %f is the mode in
  // hex, where 0x12 is the group- and other-write bits and 0x200 the sticky bit. `newer 1.10 1.9`
  // gets a=b=1, am=10, bm=9 and answers newer, whereas a string comparison would not.
  return "#!/bin/sh\n"
         "# Starts " + name + " from the player's own copy, which its self-update can replace\n"
         "# without root. The copy is made from the installed program when it is missing or\n"
         "# when the installed package is newer than the one the copy came from.\n"
         "set -e\n"
         "packaged=" + product.version + "\n"
         "case \"$0\" in\n"
         "  */bin/*) installed=\"${0%/bin/*}/lib/" + name + "/" + name + "\" ;;\n"
         "  *) installed=/usr/lib/" + name + "/" + name + " ;;\n"
         "esac\n"
         "data=${XDG_DATA_HOME:-}\n"
         "case \"$data\" in /*) ;; *) data=\"$HOME/.local/share\" ;; esac\n"
         "dir=\"$data/" + name + "\"\n"
         "\n"
         "# Whether version $1 is newer than $2: major, then minor, compared as whole numbers;\n"
         "# a different version that is not two numbers counts as newer.\n"
         "newer() {\n"
         "  [ \"$1\" != \"$2\" ] || return 1\n"
         "  a=${1%%.*}; b=${2%%.*}\n"
         "  case \"$1\" in *.*) am=${1#*.}; am=${am%%.*} ;; *) am=0 ;; esac\n"
         "  case \"$2\" in *.*) bm=${2#*.}; bm=${bm%%.*} ;; *) bm=0 ;; esac\n"
         "  case \"$a$b$am$bm\" in *[!0-9]*|'') return 0 ;; esac\n"
         "  [ \"$a\" -gt \"$b\" ] || { [ \"$a\" -eq \"$b\" ] && [ \"$am\" -gt \"$bm\" ]; }\n"
         "}\n"
         "\n"
         "# Another user who can change the copy's directory, or one above it, could have the\n"
         "# player run that user's program. The copy's directory must be the player's and\n"
         "# writable by no one else; each one above it the player's or root's, and writable by\n"
         "# no one else unless sticky (as /tmp: others may add names there, but not replace the\n"
         "# player's). Checked on the directories as they are on disk, which the rest then uses.\n"
         "refuse() {\n"
         "  echo \"" + name + ": not starting from $dir: $1 belongs to another user or others can write to it\" >&2\n"
         "  exit 1\n"
         "}\n"
         "(umask 077 && mkdir -p \"$dir\")\n"
         "real=$(cd -P \"$dir\" && pwd -P)\n"
         "me=$(id -u)\n"
         "at=$real\n"
         "while :; do\n"
         "  found=$(stat -c '%u %f' \"$at\") || refuse \"$at\"\n"
         "  owner=${found% *}\n"
         "  mode=$((0x${found#* }))\n"
         "  if [ \"$at\" = \"$real\" ]; then\n"
         "    [ \"$owner\" = \"$me\" ] && [ $((mode & 0x12)) -eq 0 ] || refuse \"$at\"\n"
         "  else\n"
         "    { [ \"$owner\" = \"$me\" ] || [ \"$owner\" = 0 ]; } &&\n"
         "      { [ $((mode & 0x12)) -eq 0 ] || [ $((mode & 0x200)) -ne 0 ]; } || refuse \"$at\"\n"
         "  fi\n"
         "  [ \"$at\" != / ] || break\n"
         "  at=${at%/*}\n"
         "  [ -n \"$at\" ] || at=/\n"
         "done\n"
         "dir=$real\n"
         "copy=\"$dir/" + name + "\"\n"
         "made=\"$dir/.package-version\"\n"
         "\n"
         "from=\n"
         "[ -r \"$made\" ] && read -r from < \"$made\" || true\n"
         "if [ ! -x \"$copy\" ] || [ -z \"$from\" ] || newer \"$packaged\" \"$from\"; then\n"
         "  cp \"$installed\" \"$copy.new\"\n"
         "  chmod 755 \"$copy.new\"\n"
         "  mv -f \"$copy.new\" \"$copy\"\n"
         "  echo \"$packaged\" > \"$made\"\n"
         "fi\n"
         "# Started from its own directory, as its update expects.\n"
         "cd \"$dir\"\n"
         "exec \"$copy\" \"$@\"\n";
}

std::string MenuEntry(const DebProduct& product) {
  namespace entry = platform::desktop_entry;
  // Only the title goes through the desktop-entry escaping. Exec and Icon use the bare package
  // name, looked up as the command on the path and as the icon installed under that name.
  const std::string title = product.title.empty() ? product.package : product.title;
  return "[Desktop Entry]\nType=Application\nName=" + entry::EscapeValue(title) + "\nExec=" + product.package +
         "\nIcon=" + product.package + "\nTerminal=false\nCategories=Game;\nKeywords=game;launcher;\n";
}

std::string ChangelogText(const DebProduct& product, std::time_t when) {
  // Starts empty, so the trailer still has a defined string if strftime writes nothing. The time
  // is converted in UTC, which is why "+0000" can be fixed.
  char date[64] = "";
  std::tm utc{};
  gmtime_r(&when, &utc);
  std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S +0000", &utc);
  // The trailer is " -- ", the maintainer, two spaces, then the date: the layout a Debian
  // changelog entry ends with.
  return product.package + " (" + product.version + ") unstable; urgency=medium\n\n  * Release " +
         product.version + ".\n\n -- " + product.maintainer + "  " + date + "\n";
}

std::string CopyrightText(const DebProduct& product, std::time_t when) {
  const std::string title = OneLine(product.title.empty() ? product.package : product.title);
  std::tm utc{};
  gmtime_r(&when, &utc);
  // tm_year counts years since 1900, hence the added 1900. The year is the UTC one.
  return title + " is published by " + product.maintainer + ".\n\nCopyright: " + std::to_string(utc.tm_year + 1900) +
         " " + product.maintainer + "\n\nThe program in this package is distributed under the publisher's terms.\n";
}

// Text that roff shows as written: a backslash is its escape character ("\e" shows one),
// "-" would be a hyphen ("\-" is the character typed), and a "." or "'" starting a line
// would make it a request (the empty "\&" before it keeps it text, wherever it lands).
std::string RoffText(const std::string& text) {
  // Only the text's first byte needs the guard, since line breaks are gone and the page puts each
  // text on a line start or after other words. ".x" becomes "\&.x", and "a-b\c" becomes "a\-b\ec".
  std::string out = !text.empty() && (text[0] == '.' || text[0] == '\'') ? "\\&" : "";
  for (const char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  return out;
}

std::string ManualPage(const DebProduct& product) {
  // The version enters the .TH line as given, unlike the package and title. Section 6 is the
  // manual's games section, and "name \- title launcher" is the NAME-line form that whatis
  // indexing reads.
  const std::string name = RoffText(product.package);
  const std::string title = RoffText(OneLine(product.title.empty() ? product.package : product.title));
  return ".TH " + name + " 6 \"\" \"" + product.version + "\" \"Games\"\n"
         ".SH NAME\n" + name + " \\- " + title + " launcher\n"
         ".SH SYNOPSIS\n.B " + name + "\n"
         ".SH DESCRIPTION\n"
         ".B " + name + "\nstarts " + title + " from the player's own copy of the program in\n"
         ".IR $XDG_DATA_HOME/" + name + " \" (~/.local/share/" + name + ")\",\n"
         "made from the installed program at the first start and whenever a newer package is\n"
         "installed. The program updates that copy itself when the publisher releases a new\n"
         "version.\n";
}

}  // namespace pack
