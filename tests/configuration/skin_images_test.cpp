// Skin pictures read from the package: decoding, the messages for missing pictures, and
// cutting pieces out of a sheet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "configuration/launcher_config.h"
#include "platform/headless/message_box_hook.h"
#include "tests/support/test_files.h"
#include "tests/support/zip_builder.h"

namespace {

using configuration::LauncherConfig;
using testing_support::MakePng;
using testing_support::ZipBuilder;

// Each pixel distinct; alpha falls from left to right.
std::uint32_t Gradient(int x, int y) {
  // Alpha falls 16 a column, from 255 at x = 0 to 143 at x = 7; red is x * 16, green y * 16 and
  // blue 0x40.
  const auto alpha = static_cast<std::uint32_t>(255 - x * 16);
  return (alpha << 24) | (static_cast<std::uint32_t>(x * 16) << 16) | (static_cast<std::uint32_t>(y * 16) << 8) | 0x40;
}

// Replaces message boxes with a hook that records them, and opens a package of three entries, one
// of them not a picture, through the configuration's own package.
class SkinImages : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each message box is kept as "caption|text" and answered with 1, so nothing is shown.
    platform::headless::SetMessageBoxHook([this](const std::string& text, const std::string& caption, unsigned) {
      messages.push_back(caption + "|" + text);
      return 1;
    });
    const std::string zip =
        ZipBuilder()
            .Add("config/alpha.png", MakePng(8, 6, true, Gradient))
            .Add("config/rgb.png", MakePng(5, 4, false, [](int, int) { return 0xFF102030u; }))
            .Add("config/broken.png", "not a picture at all")
            .Build();
    testing_support::WriteFile(dir / "program", testing_support::MinimalPe() + zip);
    ASSERT_EQ(config.Package().OpenFile(dir / "program"), configuration::ConfigPackage::OpenResult::ok);
  }
  // Removes the hook so that no later test records into this fixture's list.
  void TearDown() override { platform::headless::SetMessageBoxHook(nullptr); }

  testing_support::TempDir dir;
  LauncherConfig config;
  std::vector<std::string> messages;
};

TEST_F(SkinImages, DecodesWithAndWithoutAlpha) {
  platform::Image alpha;
  ASSERT_TRUE(config.LoadImageEntry("config/alpha.png", alpha));
  EXPECT_EQ(alpha.Width(), 8);
  EXPECT_EQ(alpha.Height(), 6);
  // A picture with alpha decodes to 32 bits a pixel; the one without decodes to 24 bits, as the
  // next check shows.
  EXPECT_EQ(alpha.BitsPerPixel(), 32);
  platform::Image rgb;
  ASSERT_TRUE(config.LoadImageEntry("config/rgb.png", rgb));
  EXPECT_EQ(rgb.BitsPerPixel(), 24);
  // (4, 3) is the bottom-right pixel of the 5 by 4 picture; it reads back as the colour it was
  // made with.
  EXPECT_EQ(platform::ReadBitmap(rgb.Handle()).At(4, 3), 0xFF102030u);
  EXPECT_TRUE(messages.empty());
}

TEST_F(SkinImages, MissingAndBrokenPictures) {
  platform::Image image;
  // Data that does not decode fails quietly; only an entry that is absent shows the message.
  EXPECT_FALSE(config.LoadImageEntry("config/broken.png", image));  // no message of its own
  EXPECT_TRUE(messages.empty());
  EXPECT_FALSE(config.LoadImageEntry("config/2_d.png", image));
  EXPECT_EQ(messages, std::vector<std::string>{"启动失败|读取图片失败"});

  messages.clear();
  std::unique_ptr<platform::AlphaBitmap> bitmap;
  EXPECT_FALSE(config.LoadBitmapEntry("config/main1.png", bitmap));
  // LoadBitmapEntry shows the same message for undecodable data as for an absent entry.
  EXPECT_FALSE(config.LoadBitmapEntry("config/broken.png", bitmap));  // fails like a missing one
  EXPECT_EQ(bitmap, nullptr);
  EXPECT_EQ(messages, (std::vector<std::string>{"启动失败|读取图片失败", "启动失败|读取图片失败"}));
}

TEST_F(SkinImages, AlphaBitmapKeepsColoursAndAlpha) {
  std::unique_ptr<platform::AlphaBitmap> bitmap;
  ASSERT_TRUE(config.LoadBitmapEntry("config/alpha.png", bitmap));
  EXPECT_EQ(bitmap->Width(), 8);
  EXPECT_EQ(bitmap->Height(), 6);
  // Pixel (0, 0) has alpha 255, so nothing is lost to premultiplying and it must match exactly.
  EXPECT_EQ(bitmap->PixelAt(0, 0), Gradient(0, 0));
  // Half-transparent pixels survive within rounding of the premultiplied store.
  const std::uint32_t half = bitmap->PixelAt(7, 5);
  EXPECT_EQ(half >> 24, Gradient(7, 5) >> 24);
  EXPECT_NEAR(static_cast<int>((half >> 16) & 0xFF), static_cast<int>((Gradient(7, 5) >> 16) & 0xFF), 1);
}

TEST_F(SkinImages, CutBitmapCopiesTheRectangle) {
  platform::Image sheet;
  ASSERT_TRUE(config.LoadImageEntry("config/alpha.png", sheet));
  // Cuts the 3 by 4 rectangle whose top-left corner is (2, 1) of the sheet.
  platform::BitmapHandle piece = LauncherConfig::CutBitmap(sheet.Handle(), 2, 1, 3, 4);
  ASSERT_NE(piece, nullptr);
  const platform::BitmapPixels pixels = platform::ReadBitmap(piece);
  const platform::BitmapPixels source = platform::ReadBitmap(sheet.Handle());
  EXPECT_EQ(pixels.width, 3);
  EXPECT_EQ(pixels.height, 4);
  EXPECT_EQ(pixels.bitsPerPixel, 32);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(pixels.At(x, y), source.At(x + 2, y + 1)) << x << "," << y;
  }
  // The piece is a new bitmap, which the caller must delete.
  platform::DeleteBitmap(piece);
  // The source stays as it was.
  EXPECT_EQ(platform::ReadBitmap(sheet.Handle()).argb, source.argb);
}

}  // namespace
