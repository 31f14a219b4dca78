/*
 * Builds notification text for the page and cuts UTF-8 text to a narrow-byte budget, which the
 * caller-supplied function measures.
 */
#include "game/page_notification.h"

namespace game {

std::string_view CutToNarrowBytes(std::string_view text, std::size_t bytes, NarrowMeasure narrowBytes) {
  // Text already within the budget comes back whole, without being measured character by
  // character.
  if (narrowBytes(text) <= bytes) return text;
  // Character by character: a character's narrow size depends on the code page.
  std::size_t end = 0;
  std::size_t used = 0;
  while (end < text.size()) {
    std::size_t next = end + 1;
    while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
    used += narrowBytes(text.substr(end, next - end));
    // Stops at the first character that overflows. With a budget of 3 and two 2-byte characters,
    // the first fits (2 bytes) and the second would make 4, so only the first is kept.
    if (used > bytes) break;
    end = next;
  }
  return text.substr(0, end);
}

std::string NotificationMessage(int code, std::string_view text, NarrowMeasure narrowBytes) {
  return std::to_string(code) + ":" + std::string(CutToNarrowBytes(text, kNotificationTextBytes, narrowBytes));
}

std::string PointText(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

}  // namespace game
