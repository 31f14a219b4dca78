/*
 * Writes and reads the text of a desktop entry that starts one program. Compose checks that each
 * value is UTF-8, quotes the program with QuoteArgument, wraps a path holding "%" in the sh -c
 * form, and escapes each value with EscapeValue. ProgramOf reverses this in the opposite order. It
 * reads lines until it finds the Exec key of the [Desktop Entry] group, undoes the value escapes
 * with UnescapeValue, then undoes the quoting with SplitArguments. Finally it recognises Compose's
 * shell form, so the program that comes back is the one that went in.
 */
#include "platform/linux/desktop_entry.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform::desktop_entry {
namespace {

// Strips blanks from both ends, and also a '\r' at the end, so a line from a file with CRLF
// endings still compares equal to "[Desktop Entry]" or "Exec".
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// Undoes the string escapes of a value (\s \n \t \r \\); other backslashes stay.
std::string UnescapeValue(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // A backslash that is the last character has nothing to escape and is copied as it stands.
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    switch (value[++i]) {
      case 's': out += ' '; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case '\\': out += '\\'; break;
      // An unknown escape keeps both characters: "\x" stays "\x", so quoting backslashes such as
      // "\"" reach SplitArguments intact.
      default:
        out += '\\';
        out += value[i];
    }
  }
  return out;
}

// The script that runs its first argument (named $0) as the program.
constexpr const char* kExecScript = "exec \"$0\"";

// "%%" stands for one "%" in Exec arguments.
std::string UndoPercent(const std::string& text) {
  std::string out;
  for (std::size_t k = 0; k < text.size(); ++k) {
    out += text[k];
    // Only a doubled percent collapses: "100%%" gives "100%", while a lone field code such as "%f"
    // is kept as it is.
    if (text[k] == '%' && k + 1 < text.size() && text[k + 1] == '%') ++k;
  }
  return out;
}

// The arguments of an Exec command line, unquoted. False for an unclosed quote.
bool SplitArguments(const std::string& command, std::vector<std::string>& arguments) {
  std::size_t i = 0;
  for (;;) {
    while (i < command.size() && (command[i] == ' ' || command[i] == '\t')) ++i;
    if (i == command.size()) return true;
    std::string out;
    if (command[i] == '"') {
      for (++i; i < command.size(); ++i) {
        if (command[i] == '"') break;
        // Inside quotes a backslash makes the next character literal, so "\"" yields '"' and "\$"
        // yields '$', undoing QuoteArgument.
        if (command[i] == '\\' && i + 1 < command.size()) ++i;
        out += command[i];
      }
      if (i == command.size()) return false;  // no closing quote
      ++i;
    } else {
      // An unquoted word runs to the next blank; a quote inside it is taken literally.
      for (; i < command.size() && command[i] != ' ' && command[i] != '\t'; ++i) out += command[i];
    }
    arguments.push_back(UndoPercent(out));
  }
}

}  // namespace

std::string EscapeValue(const std::string& value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c == '\r') out += "\\r";
    else if (c == ' ' && i == 0) out += "\\s";
    else out += c;
  }
  return out;
}

std::string QuoteArgument(const std::string& argument) {
  std::string out = "\"";
  for (const char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    if (c == '%') out += '%';
    out += c;
  }
  out += '"';
  return out;
}

bool IsUtf8(const std::string& text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char lead = bytes[i];
    std::size_t extra = 0;
    std::uint32_t code = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    }
    // Lead bytes 0xc0 and 0xc1 can only start overlong forms, and 0xf5 and above only code points
    // past U+10FFFF, so the ranges leave them out.
    if (lead >= 0xc2 && lead <= 0xdf) { extra = 1; code = lead & 0x1fu; }
    else if (lead >= 0xe0 && lead <= 0xef) { extra = 2; code = lead & 0x0fu; }
    else if (lead >= 0xf0 && lead <= 0xf4) { extra = 3; code = lead & 0x07u; }
    else return false;
    // The continuation bytes must all lie inside the text: with extra 2, at least three bytes must
    // remain from i.
    if (text.size() - i <= extra) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      if ((bytes[i + k] & 0xc0) != 0x80) return false;
      code = (code << 6) | (bytes[i + k] & 0x3fu);
    }
    // Overlong forms, surrogates and code points past U+10FFFF.
    if ((extra == 2 && code < 0x800) || (extra == 3 && (code < 0x10000 || code > 0x10ffff)) ||
        (code >= 0xd800 && code <= 0xdfff)) {
      return false;
    }
    i += extra + 1;
  }
  return true;
}

std::optional<std::string> Compose(const std::string& name, const std::string& program, const std::string* icon) {
  if (!IsUtf8(name) || !IsUtf8(program) || (icon != nullptr && !IsUtf8(*icon))) return std::nullopt;
  // For the program /a%b, the Exec value becomes sh -c "exec \"\$0\"" "/a%%b", with each backslash
  // then doubled by EscapeValue; ProgramOf undoes both layers to get back exec "$0" and /a%b.
  const std::string command = program.find('%') == std::string::npos
                                  ? QuoteArgument(program)
                                  : "sh -c " + QuoteArgument(kExecScript) + " " + QuoteArgument(program);
  std::string text = "[Desktop Entry]\nType=Application\nName=" + EscapeValue(name) +
                     "\nExec=" + EscapeValue(command) + "\n";
  if (icon != nullptr) text += "Icon=" + EscapeValue(*icon) + "\n";
  return text;
}

bool ProgramOf(const std::string& text, std::string& program) {
  bool inEntryGroup = false;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line = Trim(std::string_view(text).substr(start, end - start));
    start = end + 1;
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      // Any other group header ends the entry group, so an Exec key under a group such as an
      // action group is ignored.
      inEntryGroup = line == "[Desktop Entry]";
      continue;
    }
    const std::size_t equals = line.find('=');
    if (!inEntryGroup || equals == std::string_view::npos || Trim(line.substr(0, equals)) != "Exec") continue;
    std::vector<std::string> arguments;
    // The escapes are undone before the split, the reverse of Compose, which quotes first and
    // escapes afterwards.
    if (!SplitArguments(UnescapeValue(Trim(line.substr(equals + 1))), arguments) || arguments.empty()) return false;
    // Only the exact four-argument form that Compose writes counts as the shell wrapper; any other
    // command line gives its first argument.
    const bool throughShell = arguments.size() == 4 && (arguments[0] == "sh" || arguments[0] == "/bin/sh") &&
                              arguments[1] == "-c" && arguments[2] == kExecScript;
    program = throughShell ? arguments[3] : arguments[0];
    // The first Exec in the group decides the result; an empty program, as from Exec="", gives
    // false.
    return !program.empty();
  }
  return false;
}

}  // namespace platform::desktop_entry
