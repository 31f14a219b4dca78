#pragma once
// A small RGBA picture and its PNG bytes, for the pictures launcher-pack writes itself.
#include <cstdint>
#include <vector>

namespace pack {

struct Rgba {
  std::uint8_t r, g, b, a;
};

class Picture {
 public:
  Picture(int width, int height, Rgba fill) : width_(width), height_(height), pixels_(std::size_t(width) * height, fill) {}
  int Width() const { return width_; }
  int Height() const { return height_; }
  void Set(int x, int y, Rgba colour) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_) pixels_[std::size_t(y) * width_ + x] = colour;
  }
  Rgba At(int x, int y) const { return pixels_[std::size_t(y) * width_ + x]; }
  void Fill(int left, int top, int width, int height, Rgba colour) {
    for (int y = top; y < top + height; ++y)
      for (int x = left; x < left + width; ++x) Set(x, y, colour);
  }
  // A one-pixel outline of the rectangle.
  void Frame(int left, int top, int width, int height, Rgba colour) {
    Fill(left, top, width, 1, colour);
    Fill(left, top + height - 1, width, 1, colour);
    Fill(left, top, 1, height, colour);
    Fill(left + width - 1, top, 1, height, colour);
  }

 private:
  int width_;
  int height_;
  std::vector<Rgba> pixels_;
};

// The picture as an 8-bit RGBA PNG.
std::vector<std::uint8_t> EncodePng(const Picture& picture);

}  // namespace pack
