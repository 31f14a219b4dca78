#include "game/caption_buttons.h"

namespace game {

const configuration::GamePicItem* ButtonPicture(const configuration::GameButtonItem& button,
                                                const std::vector<configuration::GamePicItem>& pictures) {
  const std::int64_t index = static_cast<std::int64_t>(button.image) - 1;
  if (index < 0 || index >= static_cast<std::int64_t>(pictures.size())) return nullptr;
  return &pictures[static_cast<std::size_t>(index)];
}

std::array<platform::Rect, 3> ButtonFrames(const configuration::GamePicItem& picture) {
  std::array<platform::Rect, 3> frames{};
  for (int i = 0; i < 3; ++i) {
    const int top = picture.y + i * (picture.height + picture.interval);
    frames[static_cast<std::size_t>(i)] = {picture.x, top, picture.x + picture.width, top + picture.height};
  }
  return frames;
}

}  // namespace game
