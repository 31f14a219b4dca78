#pragma once
// The eight pieces of the game window's frame, cut from the skin sheet: which picture
// record each one is, and their sizes, which decide the caption strip, the borders and the
// browser's place.
#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "configuration/config_records.h"

namespace game {

// In the order of the keys edgeImage1 ... edgeImage8.
enum class Piece : std::size_t { topLeft, top, topRight, left, right, bottomLeft, bottom, bottomRight };
constexpr std::size_t kPieceCount = 8;

struct PieceSize {
  int width = 0;
  int height = 0;
};

class FramePieces {
 public:
  FramePieces() = default;
  explicit FramePieces(const std::array<PieceSize, kPieceCount>& sizes) : sizes_(sizes) {}

  const PieceSize& operator[](Piece piece) const { return sizes_[static_cast<std::size_t>(piece)]; }
  // The caption strip is the band from the window's top to the top strip's height.
  int CaptionHeight() const { return (*this)[Piece::top].height; }

 private:
  std::array<PieceSize, kPieceCount> sizes_{};
};

// The picture record that piece number `number` (1-based, as configured) names, or none
// when the number names no record. A piece without a record is empty: it has no size and
// nothing is drawn for it, so a product with a bad number still opens its window.
std::optional<configuration::GamePicItem> PictureRecord(std::int32_t number,
                                                        const std::vector<configuration::GamePicItem>& pictures);

// The sizes of the eight pieces the configured numbers name. A picture with a side below
// zero or beyond the largest picture's (input_limits.h) cannot be cut: its piece is empty
// too, so that the frame's sums with the window's size stay inside int.
FramePieces PieceSizes(const configuration::EdgeImageList& numbers,
                       const std::vector<configuration::GamePicItem>& pictures);

}  // namespace game
