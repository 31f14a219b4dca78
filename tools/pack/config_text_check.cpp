#include "tools/pack/config_text_check.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "configuration/config_values.h"

namespace pack {

std::size_t LineOf(std::string_view text, std::size_t offset) {
  std::size_t line = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++line;
  }
  return line;
}

namespace {

// What the system's converter (iconv) says of the text's bytes.

// Converts `text` from `from`; calls `onBad(offset)` for each sequence iconv refuses and
// goes on `skip` bytes later. False when the converter is missing.
template <typename OnBad>
bool Convert(const char* from, std::string_view text, std::size_t skip, OnBad onBad) {
  iconv_t converter = iconv_open("UTF-32LE", from);
  if (converter == reinterpret_cast<iconv_t>(-1)) return false;
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char buffer[4096];
  while (inLeft > 0) {
    char* out = buffer;
    std::size_t outLeft = sizeof buffer;
    if (iconv(converter, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) continue;
    onBad(text.size() - inLeft);
    const std::size_t step = std::min(skip, inLeft);
    in += step;
    inLeft -= step;
  }
  iconv_close(converter);
  return true;
}

// Offsets of the characters of well-formed GBK text that code page 936 does not assign
// (user-defined areas, gaps): text the program cannot show.
std::vector<std::size_t> UnassignedGbkCharacters(std::string_view gbk) {
  std::vector<std::size_t> offsets;
  // A refused pair is skipped whole: the trail byte starts no character of its own.
  Convert("CP936", gbk, 2, [&](std::size_t offset) { offsets.push_back(offset); });
  return offsets;
}

// True when the text is UTF-8 and holds at least one character beyond ASCII.
bool IsNonAsciiUtf8(std::string_view text) {
  if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    return false;
  }
  bool valid = true;
  return Convert("UTF-8", text, text.size(), [&](std::size_t) { valid = false; }) && valid;
}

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
                       " are no character of the GBK code page (936), so the program cannot show them";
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
// when a "]" follows on the same line. Otherwise it still ends the current section, and
// the keys that follow go to a section named after the broken line and the next key.
bool CheckSectionHeaders(std::string_view text, Findings& findings) {
  bool closed = true;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = Trimmed(text.substr(start, end - start));
    if (line.starts_with('[') && line.find(']') == std::string_view::npos) {
      findings.Error(AtLine(text, start) + "the section header " + std::string(line) +
                     " has no \"]\"; the program files the keys below it, up to the next header, "
                     "under a section it never reads");
      closed = false;
    }
    start = end + 1;
  }
  return closed;
}

// Text saved as UTF-16 (a byte-order mark, or ASCII with a NUL beside every character):
// named as such, since its NUL bytes and odd bytes would otherwise be reported one by one.
bool LooksUtf16(std::string_view text, const char** order) {
  if (text.starts_with("\xFF\xFE") || (text.size() >= 4 && text[0] != '\0' && text[1] == '\0' && text[3] == '\0')) {
    *order = "little-endian";
    return true;
  }
  if (text.starts_with("\xFE\xFF") || (text.size() >= 4 && text[0] == '\0' && text[1] != '\0' && text[2] == '\0')) {
    *order = "big-endian";
    return true;
  }
  return false;
}

}  // namespace

bool CheckConfigText(std::string_view text, Findings& findings) {
  if (const char* order = nullptr; LooksUtf16(text, &order)) {
    findings.Error(std::string("config/cg.txt: the file is saved as UTF-16 (") + order +
                   "); the program reads GBK and would see none of it. Save it as GBK, for example "
                   "with: iconv -f UTF-16 -t GBK cg.txt > cg-gbk.txt");
    return false;
  }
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
