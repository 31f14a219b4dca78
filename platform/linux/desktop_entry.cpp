#include "platform/linux/desktop_entry.h"

#include <string_view>

namespace platform::desktop_entry {
namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// Undoes the string escapes of a value (\s \n \t \r \\); other backslashes stay.
std::string UnescapeValue(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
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
      default:
        out += '\\';
        out += value[i];
    }
  }
  return out;
}

// The first argument of an Exec command line, unquoted.
bool FirstArgument(const std::string& command, std::string& argument) {
  std::size_t i = 0;
  while (i < command.size() && (command[i] == ' ' || command[i] == '\t')) ++i;
  if (i == command.size()) return false;
  std::string out;
  if (command[i] == '"') {
    for (++i; i < command.size(); ++i) {
      if (command[i] == '"') break;
      if (command[i] == '\\' && i + 1 < command.size()) ++i;
      out += command[i];
    }
    if (i == command.size()) return false;  // no closing quote
  } else {
    for (; i < command.size() && command[i] != ' ' && command[i] != '\t'; ++i) out += command[i];
  }
  // "%%" stands for one "%".
  argument.clear();
  for (std::size_t k = 0; k < out.size(); ++k) {
    argument += out[k];
    if (out[k] == '%' && k + 1 < out.size() && out[k + 1] == '%') ++k;
  }
  return !argument.empty();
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

std::string Compose(const std::string& name, const std::string& program, const std::string* icon) {
  std::string text = "[Desktop Entry]\nType=Application\nName=" + EscapeValue(name) +
                     "\nExec=" + EscapeValue(QuoteArgument(program)) + "\n";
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
      inEntryGroup = line == "[Desktop Entry]";
      continue;
    }
    const std::size_t equals = line.find('=');
    if (!inEntryGroup || equals == std::string_view::npos || Trim(line.substr(0, equals)) != "Exec") continue;
    return FirstArgument(UnescapeValue(Trim(line.substr(equals + 1))), program);
  }
  return false;
}

}  // namespace platform::desktop_entry
