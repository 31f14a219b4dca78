/*
 * Writes and reads the one-line key=value records. Values are kept to a single line by blanking
 * control characters, and reading splits each line at its first "=".
 */
#include "update/record_text.h"

namespace update {

std::string RecordValue(std::string_view value) {
  std::string text;
  for (const char c : value) text += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? ' ' : c;
  return text;
}

void ForEachRecordLine(std::string_view text, const std::function<void(std::string_view, std::string_view)>& take) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const std::size_t equals = line.find('=');
    // Only the first "=" splits, so "a=b=c" gives key "a" and value "b=c".
    if (equals != std::string_view::npos) take(line.substr(0, equals), line.substr(equals + 1));
  }
}

}  // namespace update
