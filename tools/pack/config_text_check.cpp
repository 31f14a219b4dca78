#include "tools/pack/config_text_check.h"

#include <cstdio>
#include <string>
#include <vector>

#include "configuration/config_values.h"
#include "tools/pack/code_pages.h"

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

std::string Hex(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    char byte[8];
    std::snprintf(byte, sizeof byte, "%s0x%02X", text.empty() ? "" : " ", static_cast<unsigned char>(c));
    text += byte;
  }
  return text;
}

std::string AtLine(std::string_view text, std::size_t offset) {
  return "config/cg.txt line " + std::to_string(LineOf(text, offset)) + ": ";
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

// False when the file holds a NUL byte.
bool CheckNoNul(std::string_view text, Findings& findings) {
  const std::size_t nul = text.find('\0');
  if (nul == std::string_view::npos) return true;
  findings.Error(AtLine(text, nul) + "a NUL byte (file offset " + std::to_string(nul) +
                 "); the program reads nothing after it");
  return false;
}

void CheckCodePage(std::string_view body, Findings& findings) {
  std::size_t bad = 0;
  if (!configuration::IsValidGbk(body, &bad)) {
    findings.Error(AtLine(body, bad) + "byte " + Hex(body.substr(bad, 1)) + " is not GBK text" +
                   (IsNonAsciiUtf8(body) ? " (the file looks saved as UTF-8)" : "") +
                   "; save the file in the GBK code page");
    return;
  }
  const std::vector<std::size_t> unassigned = UnassignedGbkCharacters(body);
  if (!unassigned.empty()) {
    const std::size_t first = unassigned.front();
    std::string text = AtLine(body, first) + "bytes " + Hex(body.substr(first, 2)) +
                       " are no character of the GBK code page (936); the program shows U+FFFD for them";
    if (IsNonAsciiUtf8(body)) text += " (the file looks saved as UTF-8)";
    if (unassigned.size() > 1) {
      text += " (" + std::to_string(unassigned.size() - 1) + " more such pairs, the next on line " +
              std::to_string(LineOf(body, unassigned[1])) + ")";
    }
    findings.Error(std::move(text));
  } else if (IsNonAsciiUtf8(body)) {
    findings.Warning(
        "config/cg.txt: the text reads as UTF-8 too; the program reads it as GBK, so if it was "
        "saved as UTF-8 its Chinese text will show garbled");
  }
}

// The reader takes a line whose first non-blank character is "[" as a section header only
// when a "]" follows on the same line; otherwise it skips the line.
bool CheckSectionHeaders(std::string_view text, Findings& findings) {
  bool closed = true;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = Trimmed(text.substr(start, end - start));
    if (line.starts_with('[') && line.find(']') == std::string_view::npos) {
      findings.Error(AtLine(text, start) + "the section header " + std::string(line) +
                     " has no \"]\"; the program skips the line, so the keys below it land in the "
                     "section before");
      closed = false;
    }
    start = end + 1;
  }
  return closed;
}

}  // namespace

bool CheckConfigText(std::string_view text, Findings& findings) {
  bool sectionsVisible = CheckByteOrderMark(text, findings);
  // The mark itself has been judged above; the rest is judged on what follows it.
  const std::string_view body = text.substr(text.starts_with(kUtf8Mark) ? kUtf8Mark.size() : 0);
  sectionsVisible = CheckNoNul(body, findings) && sectionsVisible;
  const std::string_view read = body.substr(0, body.find('\0'));
  CheckCodePage(read, findings);
  sectionsVisible = CheckSectionHeaders(read, findings) && sectionsVisible;
  return sectionsVisible;
}

}  // namespace pack
