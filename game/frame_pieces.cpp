#include "game/frame_pieces.h"

namespace game {

std::optional<configuration::GamePicItem> PictureRecord(std::int32_t number,
                                                        const std::vector<configuration::GamePicItem>& pictures) {
  if (number < 1 || static_cast<std::size_t>(number) > pictures.size()) return std::nullopt;
  return pictures[static_cast<std::size_t>(number) - 1];
}

FramePieces PieceSizes(const configuration::EdgeImageList& numbers,
                       const std::vector<configuration::GamePicItem>& pictures) {
  std::array<PieceSize, kPieceCount> sizes{};
  for (std::size_t i = 0; i < kPieceCount; ++i) {
    if (const auto picture = PictureRecord(numbers[i], pictures)) sizes[i] = {picture->width, picture->height};
  }
  return FramePieces(sizes);
}

}  // namespace game
