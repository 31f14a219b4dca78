// Pictures decoded by GDI+ into device-independent bitmaps, per-pixel-alpha pictures and
// pieces cut out of bitmaps, checked pixel by pixel.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <string>

#include "configuration/launcher_config.h"
#include "platform/image.h"
#include "platform/startup_services.h"
#include "tests/platform/win32/png_bytes.h"

namespace {

using platform::BitmapPixels;
using platform::Image;
using win32_testing::MakePng;

// GDI+ is started once for the whole run, as the program does at start-up.
class ImagingEnvironment : public testing::Environment {
 public:
  // The token StartImaging returns is kept for StopImaging, which gtest calls in TearDown once
  // every test has run.
  void SetUp() override { token_ = platform::StartImaging(); }
  void TearDown() override { platform::StopImaging(token_); }

 private:
  std::uintptr_t token_ = 0;
};
// A namespace-scope initializer registers the environment before main runs; gtest owns and deletes
// it.
const auto* const kImaging = testing::AddGlobalTestEnvironment(new ImagingEnvironment);

constexpr int kWidth = 4;
constexpr int kHeight = 3;
// Every pixel differs; the alpha of column x is kAlpha[x]: opaque, half (a premultiplied
// copy would read 0x80081018 at (1, 0)), fully transparent with a colour, a quarter.
constexpr std::uint32_t kAlpha[kWidth] = {0xFF, 0x80, 0x00, 0x40};
// Packs alpha, red, green and blue from the column and row, e.g. (2, 1) gives alpha 0x00, red
// 0x30, green 0x40 and blue 0x30 + 14 + 1 = 0x3F, so 0x0030403F.
std::uint32_t Sample(int x, int y) {
  // Without this, (1, 0) would give 0x80202037; this value makes a premultiplied read easy to tell
  // from the stored one.
  if (x == 1 && y == 0) return 0x80102030;
  return kAlpha[x] << 24 | std::uint32_t(0x10 * (x + 1)) << 16 | std::uint32_t(0x20 * (y + 1)) << 8 |
         std::uint32_t(0x30 + 7 * x + y);
}
// The RGB file has no alpha, and its pixels are expected back with alpha 0xFF, so both sides
// compare as opaque.
std::uint32_t SampleOpaque(int x, int y) { return 0xFF000000 | Sample(x, y); }

// Built once on first call and kept for the whole run, so the references handed out, as in the
// sources table below, stay valid.
const std::string& AlphaPng() {
  static const std::string png = MakePng(kWidth, kHeight, true, Sample);
  return png;
}
const std::string& RgbPng() {
  static const std::string png = MakePng(kWidth, kHeight, false, SampleOpaque);
  return png;
}

bool Load(Image& image, const std::string& bytes) {
  return image.Load(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// Compares each pixel against expected at the same position shifted by (fromX, fromY), so a piece
// cut at (1, 1) is checked against the source from (1, 1); the size checks are ASSERTs, so At is
// never asked for a pixel past the bitmap.
void ExpectPixels(const BitmapPixels& pixels, int width, int height, int bitsPerPixel,
                  std::uint32_t (*expected)(int, int), int fromX = 0, int fromY = 0) {
  ASSERT_EQ(pixels.width, width);
  ASSERT_EQ(pixels.height, height);
  EXPECT_EQ(pixels.bitsPerPixel, bitsPerPixel);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      EXPECT_EQ(pixels.At(x, y), expected(fromX + x, fromY + y)) << "pixel " << x << "," << y;
    }
  }
}

TEST(GdiplusImage, AlphaPngDecodesTo32BitsWithAlphaAsStored) {
  Image image;
  ASSERT_TRUE(Load(image, AlphaPng()));
  EXPECT_EQ(image.Width(), kWidth);
  EXPECT_EQ(image.Height(), kHeight);
  EXPECT_EQ(image.BitsPerPixel(), 32);
  const BitmapPixels pixels = platform::ReadBitmap(image.Handle());
  // Checked alone first, so a premultiplied or dropped alpha is reported by name before the full
  // grid.
  EXPECT_EQ(pixels.At(1, 0), 0x80102030u) << "half-transparent pixel";
  ExpectPixels(pixels, kWidth, kHeight, 32, Sample);
}

TEST(GdiplusImage, RgbPngDecodesTo24Bits) {
  Image image;
  ASSERT_TRUE(Load(image, RgbPng()));
  // A file without alpha decodes to 24 bits per pixel rather than 32.
  EXPECT_EQ(image.BitsPerPixel(), 24);
  ExpectPixels(platform::ReadBitmap(image.Handle()), kWidth, kHeight, 24, SampleOpaque);
}

TEST(GdiplusImage, DetachHandsTheBitmapOver) {
  Image image;
  ASSERT_TRUE(Load(image, AlphaPng()));
  // Once detached, the Image holds nothing, and the caller must free the handle with DeleteBitmap.
  platform::BitmapHandle bitmap = image.Detach();
  EXPECT_TRUE(image.IsNull());
  ExpectPixels(platform::ReadBitmap(bitmap), kWidth, kHeight, 32, Sample);
  platform::DeleteBitmap(bitmap);
}

// Each failure must leave the Image null and give no AlphaBitmap; the cut case keeps 33 bytes, the
// 8-byte PNG signature and the 25-byte IHDR chunk, so no picture data follows.
TEST(GdiplusImage, UndecodableBytesGiveNothing) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"no bytes", ""},
      {"text", "this is not a picture at all"},
      {"PNG signature only", "\x89PNG\r\n\x1a\n"},
      {"PNG cut after its header", AlphaPng().substr(0, 33)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Image image;
    EXPECT_FALSE(Load(image, c.bytes));
    EXPECT_TRUE(image.IsNull());
    EXPECT_EQ(platform::AlphaBitmap::FromMemory(reinterpret_cast<const std::uint8_t*>(c.bytes.data()),
                                                c.bytes.size()),
              nullptr);
  }
}

TEST(GdiplusAlphaBitmap, KeepsStraightAlphaPixelsAfterItsBytesAreGone) {
  std::string bytes = AlphaPng();
  std::unique_ptr<platform::AlphaBitmap> bitmap =
      platform::AlphaBitmap::FromMemory(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  ASSERT_NE(bitmap, nullptr);
  // Zeroing the source buffer after loading shows the bitmap holds its own pixels rather than
  // reading the bytes later.
  bytes.assign(bytes.size(), '\0');
  EXPECT_EQ(bitmap->Width(), kWidth);
  EXPECT_EQ(bitmap->Height(), kHeight);
  ASSERT_NE(bitmap->Native(), nullptr);
  // Reading 0x80102030 here rather than a premultiplied value shows straight alpha is kept.
  EXPECT_EQ(bitmap->PixelAt(1, 0), 0x80102030u) << "half-transparent pixel";
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // A fully transparent pixel has no colour of its own to keep.
      if (kAlpha[x] != 0) {
        EXPECT_EQ(bitmap->PixelAt(x, y), Sample(x, y)) << "pixel " << x << "," << y;
      }
    }
  }
}

TEST(CutBitmap, PieceHoldsTheRectanglesPixelsInTheSourceFormat) {
  const struct {
    const char* name;
    int x, y, width, height;
  } rectangles[] = {
      {"inside", 1, 1, 2, 2},
      {"one pixel at the far corner", 3, 2, 1, 1},
      {"whole picture", 0, 0, kWidth, kHeight},
      {"one row", 0, 1, kWidth, 1},
  };
  const struct {
    const char* name;
    const std::string& png;
    int bitsPerPixel;
    std::uint32_t (*pixel)(int, int);
  } sources[] = {{"32-bit", AlphaPng(), 32, Sample}, {"24-bit", RgbPng(), 24, SampleOpaque}};
  for (const auto& source : sources) {
    Image image;
    ASSERT_TRUE(Load(image, source.png));
    for (const auto& r : rectangles) {
      SCOPED_TRACE(std::string(source.name) + ", " + r.name);
      platform::BitmapHandle piece =
          configuration::LauncherConfig::CutBitmap(image.Handle(), r.x, r.y, r.width, r.height);
      ASSERT_NE(piece, nullptr);
      ExpectPixels(platform::ReadBitmap(piece), r.width, r.height, source.bitsPerPixel, source.pixel, r.x, r.y);
      platform::DeleteBitmap(piece);
      // Re-reading the whole source after each cut and delete shows cutting neither changes nor
      // frees it.
      ExpectPixels(platform::ReadBitmap(image.Handle()), kWidth, kHeight, source.bitsPerPixel, source.pixel);
    }
  }
}

// The 4 by 4 piece at (2, 1) overlaps the 4 by 3 source only at columns 2 and 3 of rows 1 and 2:
// those 4 pixels are copied and the other 12 must read 0, alpha included.
TEST(CutBitmap, PartsOutsideTheSourceAreZeroBytes) {
  Image image;
  ASSERT_TRUE(Load(image, AlphaPng()));
  platform::BitmapHandle piece = platform::CutBitmap(image.Handle(), 2, 1, 4, 4);
  ASSERT_NE(piece, nullptr);
  const BitmapPixels pixels = platform::ReadBitmap(piece);
  ASSERT_EQ(pixels.width, 4);
  ASSERT_EQ(pixels.height, 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      const bool inside = 2 + x < kWidth && 1 + y < kHeight;
      EXPECT_EQ(pixels.At(x, y), inside ? Sample(2 + x, 1 + y) : 0u) << "pixel " << x << "," << y;
    }
  }
  platform::DeleteBitmap(piece);
}

TEST(CutBitmap, NoPieceOfNothing) {
  Image image;
  ASSERT_TRUE(Load(image, AlphaPng()));
  EXPECT_EQ(platform::CutBitmap(nullptr, 0, 0, 2, 2), nullptr);
  // A zero or negative width or height, like a null source, gives no piece.
  EXPECT_EQ(platform::CutBitmap(image.Handle(), 0, 0, 0, 2), nullptr);
  EXPECT_EQ(platform::CutBitmap(image.Handle(), 0, 0, 2, -1), nullptr);
}

// Rectangles at the limits of int: a piece of the asked size with the overlap copied and
// zeros elsewhere, or no piece when it would be larger than a picture may be.
TEST(CutBitmap, RectanglesAtTheLimitsOfInt) {
  Image image;
  ASSERT_TRUE(Load(image, AlphaPng()));
  const struct {
    const char* name;
    int x, y, width, height;
    bool piece;
  } cases[] = {
      {"far corner", INT_MAX, INT_MAX, 2, 2, true},
      {"right edge reaching past INT_MAX", INT_MAX - 1, 0, 16, 3, true},
      {"far negative corner", INT_MIN, INT_MIN, 2, 2, true},
      {"negative start overlapping", -2, -1, 5, 3, true},
      {"width INT_MAX", 0, 0, INT_MAX, 1, false},
      {"both sides INT_MAX", INT_MAX, INT_MAX, INT_MAX, INT_MAX, false},
      {"more pixels than a picture", 0, 0, 8192, 8192, false},
      {"negative size", 0, 0, INT_MIN, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::BitmapHandle piece =
        configuration::LauncherConfig::CutBitmap(image.Handle(), c.x, c.y, c.width, c.height);
    // Pieces are expected for 2 by 2 corners at INT_MAX and INT_MIN and for 16 by 3 reaching past
    // INT_MAX, but none for a side of INT_MAX, a negative size or 8192 by 8192.
    ASSERT_EQ(piece != nullptr, c.piece);
    if (piece == nullptr) continue;
    const BitmapPixels pixels = platform::ReadBitmap(piece);
    ASSERT_EQ(pixels.width, c.width);
    ASSERT_EQ(pixels.height, c.height);
    for (int py = 0; py < c.height; ++py) {
      for (int px = 0; px < c.width; ++px) {
        // Source coordinates are summed in 64 bits, since INT_MAX - 1 plus a px of up to 15 does
        // not fit in int.
        const long long sx = static_cast<long long>(c.x) + px;
        const long long sy = static_cast<long long>(c.y) + py;
        // For the negative start (-2, -1) with size 5 by 3, sx runs from -2 to 2 and sy from -1 to
        // 1, so only the 6 pixels with sx 0 to 2 and sy 0 to 1 come from the source.
        const bool inside = sx >= 0 && sx < kWidth && sy >= 0 && sy < kHeight;
        EXPECT_EQ(pixels.At(px, py), inside ? Sample(static_cast<int>(sx), static_cast<int>(sy)) : 0u)
            << px << "," << py;
      }
    }
    platform::DeleteBitmap(piece);
  }
}

}  // namespace
