// Hard inputs for the program's reader and parser: counts at the top of 32 bits, entries
// announcing or inflating to far more than they may, entries the reader cannot read as
// they are, pictures larger than any skin, rectangles at the limits of int. Each must end
// as a refusal with the start-up message the program gives for it, quickly and without
// taking the memory the input asks for.
#include <gtest/gtest.h>
#include <zlib.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "configuration/input_limits.h"
#include "configuration/launcher_config.h"
#include "platform/headless/message_box_hook.h"
#include "tests/support/test_files.h"
#include "tests/support/zip_builder.h"

namespace {

using configuration::LauncherConfig;
using testing_support::ZipBuilder;

// The counts a product gives, each at the top of 32 bits and just past the limit.
TEST(HardConfig, RecordCountsBeyondTheLimitRefuseTheConfiguration) {
  const struct {
    const char* key;
    const char* value;
    bool parsed;
  } cases[] = {
      {"linkCount", "2147483647", false},    {"linkCount", "1001", false},
      {"linkCount", "99999999999999", false},  // saturates to the top of 32 bits
      {"menuCount", "2147483647", false},    {"menuCount", "1001", false},
      {"picCount", "2147483647", false},     {"picCount", "1001", false},
      {"gameButtonCount", "2147483647", false}, {"gameButtonCount", "1001", false},
      {"menuCount", "-2147483648", true},  // no records, as for any count below 1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    std::string text = "[global]\nlinkCount=1\n";
    text += std::string(c.key) + "=" + c.value + "\n";
    LauncherConfig config;
    ASSERT_TRUE(config.LoadConfigData(text.data(), text.size()));
    EXPECT_EQ(config.ParseConfig(), c.parsed);
    for (const std::size_t size : {config.Links().size(), config.Menus().size(), config.GamePics().size(),
                                   config.GameButtons().size()}) {
      EXPECT_LE(size, 1u);
    }
  }
}

TEST(HardConfig, EveryListMayHoldTheLimit) {
  const std::string limit = std::to_string(configuration::kMaxRecords);
  const std::string text = "[global]\nlinkCount=" + limit + "\nmenuCount=" + limit + "\npicCount=" + limit +
                           "\ngameButtonCount=" + limit + "\n";
  LauncherConfig config;
  ASSERT_TRUE(config.LoadConfigData(text.data(), text.size()));
  ASSERT_TRUE(config.ParseConfig());
  const auto expected = static_cast<std::size_t>(configuration::kMaxRecords);
  EXPECT_EQ(config.Links().size(), expected);
  EXPECT_EQ(config.Menus().size(), expected);
  EXPECT_EQ(config.GamePics().size(), expected);
  EXPECT_EQ(config.GameButtons().size(), expected);
}

std::uint32_t Crc(const std::string& bytes) {
  return static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// A PNG whose header announces width x height, with a few bytes of image data.
std::string PngAnnouncing(std::uint32_t width, std::uint32_t height) {
  std::string png = testing_support::MakePng(1, 1, true, [](int, int) { return 0xFF00FF00u; });
  for (int i = 0; i < 4; ++i) {
    png[16 + i] = static_cast<char>(width >> (24 - 8 * i));
    png[20 + i] = static_cast<char>(height >> (24 - 8 * i));
  }
  const std::uint32_t crc = Crc(png.substr(12, 17));  // type and data of IHDR
  for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
  return png;
}

class HardPackage : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::headless::SetMessageBoxHook([this](const std::string& text, const std::string& caption, unsigned) {
      messages.push_back(caption + "|" + text);
      return 1;
    });
  }
  void TearDown() override { platform::headless::SetMessageBoxHook(nullptr); }

  // Opens a program carrying `zip`.
  void Open(const std::string& zip) {
    testing_support::WriteFile(dir / "program", testing_support::MinimalPe() + zip);
    ASSERT_EQ(config.Package().OpenFile(dir / "program"), configuration::ConfigPackage::OpenResult::ok);
  }

  testing_support::TempDir dir;
  LauncherConfig config;
  std::vector<std::string> messages;
};

// Entries that must read as absent, each for config/cg.txt (start-up message
// "读取ini文件失败") and for the launcher face (start-up message "读取图片失败").
TEST_F(HardPackage, EntriesTheReaderRefuses) {
  const std::string text = "[global]\r\nlinkCount=1\r\n";
  const std::string png = testing_support::MakePng(4, 4, true, [](int, int) { return 0xFF336699u; });
  struct Case {
    const char* name;
    std::function<std::string(const std::string& entry, const std::string& bytes)> build;
  };
  const Case cases[] = {
      {"announces 300 MB", [](const std::string& entry,
                              const std::string& bytes) { return ZipBuilder().AddRaw(entry, bytes, 300u << 20, 0).Build(); }},
      {"inflates to 70 MB (a bomb of zeros)",
       [](const std::string& entry, const std::string&) {
         return ZipBuilder().Add(entry, std::string(70u << 20, '\0')).Build();
       }},
      {"bzip2, whose bytes would otherwise come out raw",
       [](const std::string& entry, const std::string& bytes) {
         return ZipBuilder().AddRaw(entry, bytes, static_cast<std::uint32_t>(bytes.size()), 12, 0, Crc(bytes)).Build();
       }},
      {"encrypted, stored",
       [](const std::string& entry, const std::string& bytes) {
         return ZipBuilder().AddRaw(entry, bytes, static_cast<std::uint32_t>(bytes.size()), 0, 1, Crc(bytes)).Build();
       }},
      {"strongly encrypted, deflated",
       [](const std::string& entry, const std::string& bytes) {
         const std::string packed = testing_support::DeflateRaw(bytes);
         return ZipBuilder().AddRaw(entry, packed, static_cast<std::uint32_t>(bytes.size()), 8, 0x41, Crc(bytes)).Build();
       }},
      {"unknown method (AES)",
       [](const std::string& entry, const std::string& bytes) {
         return ZipBuilder().AddRaw(entry, bytes, static_cast<std::uint32_t>(bytes.size()), 99, 0, Crc(bytes)).Build();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      LauncherConfig fresh;
      testing_support::WriteFile(dir / "text", testing_support::MinimalPe() + c.build("config/cg.txt", text));
      ASSERT_EQ(fresh.Package().OpenFile(dir / "text"), configuration::ConfigPackage::OpenResult::ok);
      messages.clear();
      EXPECT_FALSE(fresh.LoadConfigText("config/cg.txt"));
      EXPECT_EQ(messages, std::vector<std::string>{"启动失败|读取ini文件失败"});
    }
    {
      LauncherConfig fresh;
      testing_support::WriteFile(dir / "face", testing_support::MinimalPe() + c.build("config/main1.png", png));
      ASSERT_EQ(fresh.Package().OpenFile(dir / "face"), configuration::ConfigPackage::OpenResult::ok);
      messages.clear();
      std::unique_ptr<platform::AlphaBitmap> face;
      EXPECT_FALSE(fresh.LoadBitmapEntry("config/main1.png", face));
      EXPECT_EQ(messages, std::vector<std::string>{"启动失败|读取图片失败"});
    }
  }
}

TEST_F(HardPackage, EntrySizesAtTheirLimits) {
  const std::size_t textLimit = configuration::kMaxConfigTextBytes;
  const std::string fits = "[global]\nlinkCount=1\n;" + std::string(textLimit - 22, 'x');
  ASSERT_EQ(fits.size(), textLimit);
  Open(ZipBuilder().Add("config/cg.txt", fits).Add("config/long.txt", fits + "x").Build());
  EXPECT_TRUE(config.Package().ReadEntry("config/cg.txt", textLimit).has_value());
  EXPECT_FALSE(config.Package().ReadEntry("config/long.txt", textLimit).has_value());
  EXPECT_TRUE(config.LoadConfigText("config/cg.txt"));
  EXPECT_TRUE(messages.empty());
}

// Pictures announcing more pixels than any skin: refused before decoding. LoadImageEntry
// treats them as undecodable (no message of its own), LoadBitmapEntry like a missing one.
TEST_F(HardPackage, PicturesLargerThanAnySkin) {
  const struct {
    const char* name;
    std::uint32_t width;
    std::uint32_t height;
  } cases[] = {
      {"side beyond cairo's limit", 40000, 1},
      {"too many pixels", 8192, 8192},
      {"top of 32 bits", 0xFFFFFFFFu, 0xFFFFFFFFu},
  };
  ZipBuilder zip;
  for (const auto& c : cases) zip.Add(std::string("config/") + c.name + ".png", PngAnnouncing(c.width, c.height));
  Open(zip.Build());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string entry = std::string("config/") + c.name + ".png";
    messages.clear();
    platform::Image image;
    EXPECT_FALSE(config.LoadImageEntry(entry, image));
    EXPECT_TRUE(messages.empty());
    std::unique_ptr<platform::AlphaBitmap> bitmap;
    EXPECT_FALSE(config.LoadBitmapEntry(entry, bitmap));
    EXPECT_EQ(messages, std::vector<std::string>{"启动失败|读取图片失败"});
  }
}

// Rectangles at the limits of int: no overflow (the sanitizers of this build would stop
// the test), a piece of the asked size with the overlap copied and zeros elsewhere, or no
// piece when it would be larger than a picture may be.
TEST(HardPictures, CutBitmapAtTheLimitsOfInt) {
  platform::Image sheet;
  // Translucent, so that the piece keeps 32 bits and its zeros read as zero.
  const std::string png = testing_support::MakePng(4, 3, true, [](int x, int y) {
    return 0x80000000u | static_cast<std::uint32_t>(x * 0x400000 + y * 0x40);
  });
  ASSERT_TRUE(sheet.Load(reinterpret_cast<const std::uint8_t*>(png.data()), png.size()));
  const platform::BitmapPixels source = platform::ReadBitmap(sheet.Handle());
  const struct {
    const char* name;
    int x, y, width, height;
    bool piece;
  } cases[] = {
      {"far corner", INT_MAX, INT_MAX, 2, 2, true},
      {"right edge reaching past INT_MAX", INT_MAX - 1, 0, 16, 3, true},
      {"far negative corner", INT_MIN, INT_MIN, 2, 2, true},
      {"negative start overlapping", -2, -1, 5, 3, true},
      {"widest piece allowed", INT_MIN, 0, 16384, 1, true},
      {"width INT_MAX", 0, 0, INT_MAX, 1, false},
      {"both sides INT_MAX", INT_MAX, INT_MAX, INT_MAX, INT_MAX, false},
      {"more pixels than a picture", 0, 0, 8192, 8192, false},
      {"negative size", 0, 0, INT_MIN, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::BitmapHandle piece = LauncherConfig::CutBitmap(sheet.Handle(), c.x, c.y, c.width, c.height);
    ASSERT_EQ(piece != nullptr, c.piece);
    if (piece == nullptr) continue;
    const platform::BitmapPixels pixels = platform::ReadBitmap(piece);
    ASSERT_EQ(pixels.width, c.width);
    ASSERT_EQ(pixels.height, c.height);
    for (int py = 0; py < c.height; ++py) {
      for (int px = 0; px < c.width; ++px) {
        const long long sx = static_cast<long long>(c.x) + px;
        const long long sy = static_cast<long long>(c.y) + py;
        const bool inside = sx >= 0 && sx < 4 && sy >= 0 && sy < 3;
        EXPECT_EQ(pixels.At(px, py), inside ? source.At(static_cast<int>(sx), static_cast<int>(sy)) : 0u)
            << px << "," << py;
      }
    }
    platform::DeleteBitmap(piece);
  }
  // The backend itself, without the size limit, at the same extremes.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("backend: ") + c.name);
    if (static_cast<long long>(c.width) * c.height > (1 << 20)) continue;  // no gigabyte pieces
    platform::DeleteBitmap(platform::CutBitmap(sheet.Handle(), c.x, c.y, c.width, c.height));
  }
}

}  // namespace
