/*
 * Finds the picture record that a button's image number points to, and lays out the picture's
 * three frames stacked one under another. A number out of range gives no picture, and a frame
 * beyond int gives no frames.
 */
#include "game/caption_buttons.h"

#include "game/fitting_rect.h"

namespace game {

const configuration::GamePicItem* ButtonPicture(const configuration::GameButtonItem& button,
                                                const std::vector<configuration::GamePicItem>& pictures) {
  // Image numbers count from 1, so 0 or a negative number gives no picture.
  const std::int64_t index = static_cast<std::int64_t>(button.image) - 1;
  if (index < 0 || index >= static_cast<std::int64_t>(pictures.size())) return nullptr;
  return &pictures[static_cast<std::size_t>(index)];
}

std::optional<std::array<platform::Rect, 3>> ButtonFrames(const configuration::GamePicItem& picture) {
  std::array<platform::Rect, 3> frames{};
  for (std::int64_t i = 0; i < 3; ++i) {
    // Frame i starts i times (height plus interval) below y; with y 10, height 20 and interval 2,
    // the tops are 10, 32 and 54.
    const std::int64_t top = picture.y + i * (std::int64_t{picture.height} + picture.interval);
    const auto frame = FittingRect(picture.x, top, picture.width, picture.height);
    if (!frame) return std::nullopt;
    frames[static_cast<std::size_t>(i)] = *frame;
  }
  return frames;
}

}  // namespace game
