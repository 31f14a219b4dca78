#include "game/page_notification.h"

namespace game {

std::string_view CutUtf8(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  std::size_t end = bytes;
  // Back off continuation bytes (10xxxxxx) so that the cut falls before a lead byte.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

std::string NotificationMessage(int code, std::string_view text) {
  return std::to_string(code) + ":" + std::string(CutUtf8(text, kNotificationTextBytes));
}

std::string PointText(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

}  // namespace game
