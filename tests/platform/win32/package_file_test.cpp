// The configuration package read from an executable file through the Windows file
// mapping: where the package starts in 32- and 64-bit images, which archives open, and
// entries read back, also from a path beyond the system code page and a read-only file.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "configuration/config_package.h"
#include "configuration/input_limits.h"
#include "configuration/launcher_config.h"
#include "platform/files.h"
#include "platform/image.h"
#include "platform/startup_services.h"
#include "tests/platform/win32/png_bytes.h"
#include "tests/support/win32/test_files.h"
#include "tests/support/zip_builder.h"

namespace {

using configuration::ConfigPackage;
using testing_support::ZipBuilder;
using Result = ConfigPackage::OpenResult;
using win32_testing::ReadWholeFile;
using win32_testing::TempDir;
using win32_testing::WriteWholeFile;

// The CRLF text is compared byte for byte after reading, so any newline conversion on the way
// would show.
const std::string kConfigText = "[global]\r\nlinkCount=1\r\n";

// A 32-bit image: headers and two sections, the last one's raw data ending the file.
std::string MinimalPe32() {
  // The section table starts after the 4-byte signature, the 20-byte file header and this optional
  // header: 0x80 + 24 + 224 = 0x178.
  constexpr std::uint32_t kOptionalHeaderSize = 224;
  std::string pe(0x600, '\0');
  auto put = [&](std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) pe[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  pe[0] = 'M';
  pe[1] = 'Z';
  // The DOS header's field at 0x3C points to the PE signature at 0x80.
  put(0x3C, 0x80, 4);
  put(0x80, 0x00004550, 4);  // "PE\0\0"
  put(0x84, 0x14C, 2);       // i386
  put(0x86, 2, 2);           // two sections
  // The optional header size at 0x94 tells a reader where the section table begins.
  put(0x94, kOptionalHeaderSize, 2);
  put(0x98, 0x10B, 2);  // PE32
  const std::size_t table = 0x80 + 24 + kOptionalHeaderSize;
  pe.replace(table, 5, ".text");
  // Each 40-byte section header holds its raw size at +16 and its raw file offset at +20: .text
  // covers 0x200 to 0x400 and .data 0x400 to 0x600, the end of the 0x600-byte file, where an
  // appended package starts.
  put(table + 16, 0x200, 4);
  put(table + 20, 0x200, 4);
  pe.replace(table + 40, 5, ".data");
  put(table + 40 + 16, 0x200, 4);
  put(table + 40 + 20, 0x400, 4);
  return pe;
}

// This test program itself: a real 64-bit image written by the cross linker.
std::string OwnImage() { return ReadWholeFile(platform::ExecutablePath()); }

// offsetBias is handed to Build; with 0, the ZIP's offsets count from its own first byte, the form
// OpenFile accepts, as the cases below show.
std::string SampleZip(std::uint32_t offsetBias = 0) {
  return ZipBuilder().Add("config/cg.txt", kConfigText).Build(offsetBias);
}

std::string Text(const configuration::ByteBuffer& bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The package offset equals the image size even with 4096 bytes trailing the ZIP; bare images give
// noPackage, while non-ZIP bytes or offsets biased by the image size give notZip.
TEST(PackageFile, FindsTheArchiveAfterTheImage) {
  const std::string pe32 = MinimalPe32();
  const std::string pe64 = OwnImage();
  // Guards that reading this program's own file gave a real image before it serves as the 64-bit
  // case.
  ASSERT_GT(pe64.size(), 1024u);
  const struct {
    const char* name;
    std::string file;
    Result expected;
    std::size_t packageOffset;
  } cases[] = {
      {"32-bit image, ZIP appended", pe32 + SampleZip(), Result::ok, pe32.size()},
      {"64-bit image, ZIP appended", pe64 + SampleZip(), Result::ok, pe64.size()},
      {"signature block after the ZIP", pe64 + SampleZip() + std::string(4096, '\x5A'), Result::ok, pe64.size()},
      {"32-bit image, nothing appended", pe32, Result::noPackage, 0},
      {"64-bit image, nothing appended", pe64, Result::noPackage, 0},
      {"appended bytes are not a ZIP", pe64 + std::string(3000, 'x'), Result::notZip, 0},
      {"ZIP offsets counted from the file start",
       pe32 + SampleZip(static_cast<std::uint32_t>(pe32.size())), Result::notZip, 0},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / "Launcher.exe";
    WriteWholeFile(path, c.file);
    ConfigPackage package;
    ASSERT_EQ(package.OpenFile(path), c.expected);
    if (c.expected != Result::ok) continue;
    EXPECT_EQ(package.PackageOffset(), c.packageOffset);
    const auto entry = package.ReadEntry("config/cg.txt", configuration::kMaxConfigTextBytes);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(Text(*entry), kConfigText);
  }
}

// The same image and ZIP must open from a subdirectory with non-ASCII characters in its name and
// from a file marked read-only.
TEST(PackageFile, OpensWhereverTheFileCanBeRead) {
  const std::string product = OwnImage() + SampleZip();
  const struct {
    const char* name;
    const char* directory;
    bool readOnly;
  } cases[] = {
      {"plain path", "plain", false},
      {"path with Chinese characters", "游戏 启动器", false},
      {"read-only file", "readonly", true},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / (std::string(c.directory) + "\\Launcher.exe");
    WriteWholeFile(path, product);
    if (c.readOnly) win32_testing::MakeReadOnly(path);
    ConfigPackage package;
    ASSERT_EQ(package.OpenFile(path), Result::ok);
    const auto entry = package.ReadEntry("config/cg.txt", configuration::kMaxConfigTextBytes);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(Text(*entry), kConfigText);
  }
  ConfigPackage missing;
  // A missing file gives cannotOpenFile, a result separate from noPackage and notZip.
  EXPECT_EQ(missing.OpenFile(dir / "no such file.exe"), Result::cannotOpenFile);
}

// Lookup is by exact, case-sensitive name: "config/CG.txt" and "cg.txt" find nothing, and neither
// does an entry never added.
TEST(PackageFile, EntriesByExactNameStoredOrDeflated) {
  // 200000 repeated bytes make a deflated entry far larger unpacked than stored, and it must still
  // come back whole under kMaxPictureEntryBytes.
  const std::string big(200000, 'q');
  const std::string zip = ZipBuilder()
                              .Add("config/cg.txt", kConfigText, true)
                              .Add("config/stored.bin", std::string("\0\1\2\3", 4), false)
                              .Add("config/big.txt", big, true)
                              .Build();
  TempDir dir;
  const std::string path = dir / "Launcher.exe";
  WriteWholeFile(path, OwnImage() + zip);
  ConfigPackage package;
  ASSERT_EQ(package.OpenFile(path), Result::ok);
  const struct {
    const char* name;
    std::string expected;
    bool present;
  } cases[] = {
      {"config/cg.txt", kConfigText, true},
      {"config/stored.bin", std::string("\0\1\2\3", 4), true},
      {"config/big.txt", big, true},
      {"config/CG.txt", "", false},
      {"cg.txt", "", false},
      {"config/main1.png", "", false},
  };
  // Twice over, in this order: each read finds its entry anew.
  for (int round = 0; round < 2; ++round) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      const auto entry = package.ReadEntry(c.name, configuration::kMaxPictureEntryBytes);
      ASSERT_EQ(entry.has_value(), c.present);
      if (c.present) {
        EXPECT_EQ(Text(*entry), c.expected);
      }
    }
  }
}

TEST(PackageFile, PictureEntriesDecode) {
  // This test starts GDI+ itself for the decoding below, paired with StopImaging at its end.
  const std::uintptr_t imaging = platform::StartImaging();
  // The RGB pixel at (2, 1) is 0x00203040 + 32 + 1 = 0x00203061, read back below as 0xFF203061
  // with opaque alpha.
  const std::string rgb = win32_testing::MakePng(3, 2, false, [](int x, int y) { return 0x00203040u + x * 16 + y; });
  const std::string rgba = win32_testing::MakePng(3, 2, true, [](int, int) { return 0x80102030u; });
  TempDir dir;
  const std::string path = dir / "Launcher.exe";
  WriteWholeFile(path, OwnImage() + ZipBuilder()
                                        .Add("config/cg.txt", kConfigText)
                                        .Add("config/1_n.png", rgb, false)
                                        .Add("config/main1.png", rgba)
                                        .Build());
  configuration::LauncherConfig config;
  // The loads below read from the package opened through Package(), so it must be the config's
  // own.
  ASSERT_EQ(config.Package().OpenFile(path), Result::ok);

  platform::Image button;
  ASSERT_TRUE(config.LoadImageEntry("config/1_n.png", button));
  // The PNG without alpha decodes as 24 bits per pixel.
  EXPECT_EQ(button.BitsPerPixel(), 24);
  EXPECT_EQ(platform::ReadBitmap(button.Handle()).At(2, 1), 0xFF203061u);

  std::unique_ptr<platform::AlphaBitmap> face;
  // The alpha PNG goes through LoadBitmapEntry into an AlphaBitmap, whose straight-alpha pixel
  // 0x80102030 is checked.
  ASSERT_TRUE(config.LoadBitmapEntry("config/main1.png", face));
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->Width(), 3);
  EXPECT_EQ(face->PixelAt(1, 1), 0x80102030u);
  // The bitmap is freed before StopImaging, so nothing decoded outlives the GDI+ session.
  face.reset();
  platform::StopImaging(imaging);
}

}  // namespace
