/*
 * Resolves the configured 1-based picture numbers of the eight frame pieces to picture records and
 * packs their sizes into a FramePieces. A piece stays at 0 by 0 whenever its number or its sides
 * fail the checks.
 */
#include "game/frame_pieces.h"

#include "configuration/input_limits.h"

namespace game {

std::optional<configuration::GamePicItem> PictureRecord(std::int32_t number,
                                                        const std::vector<configuration::GamePicItem>& pictures) {
  // Number 1 reads pictures[0]; 0, negative numbers and numbers past the end give none.
  if (number < 1 || static_cast<std::size_t>(number) > pictures.size()) return std::nullopt;
  return pictures[static_cast<std::size_t>(number) - 1];
}

namespace {

bool UsablePieceSide(std::int32_t side) { return side >= 0 && side <= configuration::kMaxPictureSide; }

}  // namespace

FramePieces PieceSizes(const configuration::EdgeImageList& numbers,
                       const std::vector<configuration::GamePicItem>& pictures) {
  std::array<PieceSize, kPieceCount> sizes{};
  for (std::size_t i = 0; i < kPieceCount; ++i) {
    const auto picture = PictureRecord(numbers[i], pictures);
    if (picture && UsablePieceSide(picture->width) && UsablePieceSide(picture->height)) {
      sizes[i] = {picture->width, picture->height};
    }
  }
  return FramePieces(sizes);
}

}  // namespace game
