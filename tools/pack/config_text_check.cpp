#include "tools/pack/config_text_check.h"

#include <cstdio>
#include <string>

#include "configuration/config_values.h"
#include "tools/pack/utf8.h"

namespace pack {

std::size_t LineOf(std::string_view text, std::size_t offset) {
  std::size_t line = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++line;
  }
  return line;
}

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// False when the mark hides a section header.
bool CheckByteOrderMark(std::string_view text, Findings& findings) {
  if (!text.starts_with(kUtf8Mark)) return true;
  const std::string_view rest = text.substr(kUtf8Mark.size());
  const std::string_view firstLine = Trimmed(rest.substr(0, rest.find_first_of("\r\n")));
  if (firstLine.starts_with('[')) {
    findings.Error("config/cg.txt line 1: a UTF-8 byte-order mark comes before " + std::string(firstLine) +
                   ", so the program does not see that section header" +
                   (firstLine == "[global]" ? " and ends at start (linkCount reads as 0)" : std::string()) +
                   "; save the file as GBK without a byte-order mark");
    return false;
  }
  findings.Warning(
      "config/cg.txt line 1: the file begins with a UTF-8 byte-order mark; the program reads GBK");
  return true;
}

}  // namespace

bool CheckConfigText(std::string_view text, Findings& findings) {
  const bool sectionsVisible = CheckByteOrderMark(text, findings);
  // The mark itself has been judged above; the code page is judged on what follows it.
  const std::string_view body = text.substr(text.starts_with(kUtf8Mark) ? kUtf8Mark.size() : 0);
  std::size_t bad = 0;
  if (!configuration::IsValidGbk(body, &bad)) {
    char byte[8];
    std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(body[bad]));
    findings.Error("config/cg.txt line " + std::to_string(LineOf(body, bad)) + ": byte " + byte +
                   " is not GBK text" + (IsNonAsciiUtf8(body) ? " (the file looks saved as UTF-8)" : "") +
                   "; save the file in the GBK code page");
  } else if (IsNonAsciiUtf8(body)) {
    findings.Warning(
        "config/cg.txt: the text reads as UTF-8 too; the program reads it as GBK, so if it was "
        "saved as UTF-8 its Chinese text will show garbled");
  }
  return sectionsVisible;
}

}  // namespace pack
